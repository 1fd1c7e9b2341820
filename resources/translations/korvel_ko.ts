<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>소프트웨어 버전</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>사용자 이름</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>연결된 계정</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>현재 비밀번호</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>비밀번호 입력</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>새 비밀번호 확인</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>비밀번호를 잊으셨나요?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>비밀번호가 변경되었습니다</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>비밀번호를 변경하지 못했습니다</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>이미지 업로드</translation>
    </message>
</context>
<context>
    <name>AppAlerts</name>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>AppUpdateError</name>
    <message>
        <source>The update (version %1) is not newer than this version (%2).</source>
        <translation>이 업데이트(버전 %1)는 현재 버전(%2)보다 최신이 아닙니다.</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>이 업데이트는 다른 제품 또는 시스템용입니다.</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>업데이트의 파일 목록을 설치할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>작업을 완료할 수 없습니다. (%1 오류 %2.)</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>현재 비밀번호가 올바르지 않습니다.</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>지금은 기기 저장 공간을 사용할 수 없습니다. 다시 시도해 주세요.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>여기에 놓아 추가</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>현재 위치</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>보내주신 피드백은 제품 개선에 도움이 됩니다. 가능한 한 자세히 적어 주세요. 모든 의견을 꼼꼼히 검토하겠습니다.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>유형</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>피드백을 입력하세요. 예: 사용 사례, 발생한 문제, 원하는 개선 사항…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>이미지 업로드</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>(선택 사항)</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>이미지는 최대 2개까지 업로드할 수 있습니다. 지원 형식: JPG, PNG.</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>이미지 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>%1을(를) 5MB 제한 아래로 줄일 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>기기 관리</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>펌웨어 버전</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>새 버전이 있습니다</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>지금 업데이트</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>복구</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>펌웨어를 복구하려면 기기를 복구 모드로 전환합니다.</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>펌웨어 업데이트 완료: </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>업데이트 중에 기기 연결이 끊어졌습니다. 다시 연결한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>펌웨어 다운로드 중...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>펌웨어를 다운로드하지 못했습니다. 인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>펌웨어 확인 중...</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>언어 팩 다운로드 중...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>언어 팩을 다운로드하지 못했습니다. 인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>펌웨어 다운로드 중...</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>기기를 다시 연결하세요.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>기기 화면을 눌러 종료하세요</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>복구 중에 기기 연결이 끊어졌습니다. 다시 연결한 후 복구를 다시 실행하세요.</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>기기 저장 공간을 포맷하지 못했습니다.</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>포맷 후 기기 저장 공간이 다시 나타나지 않았습니다.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>파일을 복사하는 중에 기기 저장 공간을 사용할 수 없게 되었습니다.</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>복구 진행 중...</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>기기 펌웨어 버전을 확인할 수 없습니다.</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>서버에 연결 중...</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>서버에 연결할 수 없습니다. 인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>언어 팩을 다운로드하지 못했습니다.</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>언어 팩의 압축을 풀지 못했습니다.</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>복구 데이터 정보를 가져오는 중...</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>복구 데이터 정보를 가져오지 못했습니다: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>복구 데이터 다운로드 중...</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>복구 데이터를 다운로드하지 못했습니다.</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>복구 데이터 압축 해제 중...</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>복구 데이터의 압축을 풀지 못했습니다.</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>저장 공간 포맷 중...</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>저장 공간 포맷 중... (재시도 %1/%2)</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>OTA 모드로 전환 중...</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>기기에 파일 복사 중...</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>언어 파일 복사 중...</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>언어 파일 복사 중... (%1/%2)</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>기기에 쓰기를 마무리하는 중...</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>복구 명령 보내는 중...</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>기기가 마운트되기를 기다리는 중...</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>복구 명령 후 기기가 마운트되지 않았습니다. 다시 연결한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>기기가 복구 명령에 응답하지 않았습니다.</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>복구를 마무리하는 중...</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>기기가 복구 완료를 확인하지 않았습니다.</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>복구 데이터가 기기의 최상위 폴더에 제대로 저장되지 않았습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>작업이 취소되었습니다.</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>업데이트를 마무리하는 중...</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>기기가 업데이트 명령에 응답하지 않았습니다.</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>기기 저장 공간을 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>업데이트에 필요한 기기 공간이 부족합니다. 사진이나 동영상을 일부 삭제한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>업데이트를 기기에 복사하지 못했습니다.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>업데이트를 복사하는 중에 기기 저장 공간을 사용할 수 없게 되었습니다.</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>업데이트 후 기기의 펌웨어가 %2이(가) 아닌 %1(으)로 표시됩니다.</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>업데이트 후 기기가 다시 시작되지 않았습니다.</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>파일 %n개를 기기에 복사하지 못했습니다.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>이미 최신 펌웨어입니다.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>최신 버전으로 업데이트할 준비가 되었습니다.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>업데이트에 실패했습니다.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>펌웨어 업데이트 중에는 USB 케이블을 분리하지 마세요.</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>기기 업데이트에 실패할 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>새 펌웨어 다운로드가 완료되었습니다. 기기 화면을 탭하여 업데이트를 시작하세요.</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>확인 실패</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>업데이트 필요</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>지금 업데이트</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>다시 시작하는 중…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>설치 프로그램 다운로드</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>피드백 보내기</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>이메일 주소</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>재설정 코드</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>6자리 코드</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>새 비밀번호 확인</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>새 비밀번호 확인</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>비밀번호가 일치하지 않습니다.</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>이제 새 비밀번호로 로그인할 수 있습니다.</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>코드 보내기</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>비밀번호 재설정</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>로그인으로 돌아가기</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>코드를 받지 못하셨나요?</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>다시 보내기</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>포맷이 완료되었습니다. 기기 저장 공간이 초기화되었습니다. 기기 화면을 눌러 종료하세요.</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>토큰 교환 실패: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>로컬 로그인 수신기를 시작할 수 없습니다.</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>Google 로그인 주소를 만들 수 없습니다.</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>Google 로그인이 취소되었습니다.</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>Google 로그인 응답이 검증을 통과하지 못했습니다.</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Google 로그인 시간이 초과되었습니다.</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>가져오기 실패</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>LanguagePickerDialog</name>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>적용</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>이 앱의 위치 서비스가 꺼져 있어 기본 도시가 정확하지 않을 수 있습니다.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>설정 열기</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>작업 공간에 액세스하세요</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>이메일 주소</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>비밀번호를 잊으셨나요?</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>비밀번호 확인</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>비밀번호가 일치하지 않습니다</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>또는</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
    <message>
        <source>Apple</source>
        <translation>Apple</translation>
    </message>
    <message>
        <source>Waiting to connect</source>
        <translation>연결 대기 중</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>로그아웃하시겠습니까?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>파일 관리자를 엽니다.</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>이 앱을 다시 시작한 후 선택 창을 다시 엽니다.</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>홈 폴더로 이동하여 동영상 폴더를 엽니다.</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>사용하려는 동영상이 이 폴더 또는 그 안의 폴더에 있는지 확인합니다.</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>동영상을 다른 폴더에 보관하고 있다면 &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot; 명령으로 그 폴더를 동영상 폴더로 지정합니다.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Korvel</source>
        <translation>Korvel</translation>
    </message>
</context>
<context>
    <name>MediaBrowserView</name>
    <message>
        <source>Why don&apos;t my videos appear in the Photos picker?</source>
        <translation>동영상이 사진 선택 창에 표시되지 않는 이유는 무엇인가요?</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>삭제 (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>사진 %1장</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>동영상 %1개</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>배경 %1개</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>기기 없음</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>파일을 보려면 ombrix 기기를 연결하세요.</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>액세스 권한 필요</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel에 기기 저장 공간을 읽을 권한이 없습니다. 기기를 마운트 해제하거나 분리한 후 다시 연결하여 데스크톱이 마운트하도록 하세요.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>파일 관리자에서 보기</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>마운트하는 중…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>볼륨을 사용할 수 있을 때까지 기다리는 중입니다.</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>기기가 준비되지 않음</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>기기가 응답하지 않았습니다. 연결되어 있는지 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>기기 준비 중…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>기기가 준비될 때까지 기다리는 중입니다.</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>빈 폴더</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>기기에 파일이 없습니다.</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>저장 공간이 가득 찼습니다. 이 기기에는 최대 %1까지 저장할 수 있습니다.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>이미지</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>동영상</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>동영상에서 프레임을 추출하지 못했습니다.</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>360×360 AVI로 변환하는 중…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>이 파일은 이 페이지에 추가할 수 없습니다.</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>지원되지 않는 파일 형식입니다. 지원 형식: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>사진 추가 중… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>원본 파일을 열 수 없습니다.</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>사진에서 이미지를 불러오지 못했습니다.</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>사진에서 동영상을 불러오지 못했습니다.</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>사진에서 동영상을 불러오는 중…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>사진</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>파일에서</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>이미지 %n개를 가져오지 못했습니다.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>기기 연결이 끊어졌습니다.</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>파일은 기기에 저장되었지만 Korvel이 가져오기 기록을 저장하지 못해 나중에 원본에서 다시 자를 수 없습니다: %1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>기기의 저장 공간이 가득 찼습니다.</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>이 파일은 기기에서 영구적으로 삭제됩니다.</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>이름에 / \ : * ? &quot; &lt; &gt; | 또는 제어 문자를 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>이름은 &quot;.&quot; 또는 &quot;..&quot;일 수 없습니다.</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>이름은 마침표나 공백으로 끝날 수 없습니다.</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>이름이 너무 깁니다.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>파일 %n개를 삭제하지 못했습니다.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>항목 %n개를 삭제하시겠습니까?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>파일에서</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>사진에서</translation>
    </message>
</context>
<context>
    <name>MediaPreviewView</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>Korvel 열기</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>로그인 시 실행</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>기기 없음</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>인터넷 연결 없음</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>위치 데이터를 가져오려면 인터넷 연결 또는 Wi-Fi 설정을 확인하세요.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>다시 시도</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation>테마가 업데이트되었습니다.</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>피드백을 보내주셔서 감사합니다. 최대한 빨리 처리하겠습니다.</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>포맷이 완료되었습니다. 기기 저장 공간이 초기화되었습니다.</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>기기와 페어링할 수 없습니다.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>기기를 분리했다가 다시 연결하거나 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>사진 편집</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>동영상 편집</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>자른 이미지를 렌더링하지 못했습니다.</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>선택한 이미지를 열 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>복구 데이터 전송에 실패했습니다.</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>기기 저장 공간은 이미 포맷되었습니다. 다시 시도해도 다시 지워지지 않습니다.</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>포기</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>복구 모드로 전환하면 기기 저장 공간이 포맷됩니다.</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>모든 미디어 파일이 영구적으로 삭제됩니다.</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>이 작업은 되돌릴 수 없습니다.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>복구가 진행 중입니다. USB 케이블을 분리하지 마세요.</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>기기 복구에 실패할 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>위치 검색</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>검색 결과</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>피드백</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>기기 관리</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>동영상 관리</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>배경 관리</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>사진 관리</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>테마</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>세계 시간</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>사진</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>동영상</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>배경</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>기기</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>로그아웃</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>시뮬레이션 기기</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>저장소 모드 종료</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>화면 탭하기</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>분리</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>연결</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>이미 최신 소프트웨어입니다.</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>최신 버전으로 업데이트할 준비가 되었습니다.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>스테이징 서버 — 프로덕션 아님</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>저장 공간</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%2 중 %1 사용 가능</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>기기 버튼을 눌러 미디어 동기화 모드를 종료하세요.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>제출 실패</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>SubmitButton</name>
    <message>
        <source>Submit</source>
        <translation>제출</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>미디어 동기화 완료</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>이 페이지를 나가면 기기에 표시됩니다.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>기기 화면을 눌러 종료하세요</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>항목 %n개 추가됨</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>미디어 동기화 완료</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>기기 화면을 눌러 종료하세요</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>사진 선택 창에 동영상이 표시되지 않나요?</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>사진 선택 창에는 사진 폴더와 동영상 폴더만 표시됩니다. 동영상이 이 컴퓨터에 있는데 선택 창에 보이지 않는다면 다른 폴더에 보관되어 있는 것입니다.</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>해결 방법</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>사진 열기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>테마를 변경하려면 ombrix 기기를 연결하세요.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>테마를 변경하지 못했습니다. 기기 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>포맷 명령이 실패했습니다.</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>연결된 기기가 없습니다.</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>디스크 정보를 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>포맷 후 기기가 다시 마운트되지 않았습니다.</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>이 디스크는 기기 저장 공간이 아니므로 지우지 않았습니다.</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>기기 저장 공간을 이미 지우는 중입니다.</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>새 버전이 있습니다</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>지금 업데이트</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>다운로드 취소</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>다시 시작하는 중…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>선택한 파일에 동영상 트랙이 없습니다.</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>동영상 변환기를 초기화하지 못했습니다.</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1은(는) 이미 목록에 있습니다.</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>위치는 최대 %1개까지 추가할 수 있습니다.</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>위치를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>이 위치에는 영어 이름이 없습니다.</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>세계 시간을 관리하려면 ombrix 기기를 연결하세요.</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>이용 약관</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>이 애플리케이션의 이용 약관입니다.</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>이 애플리케이션의 개인정보 처리방침입니다.</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>도시 데이터</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>도시 이름은 GeoNames(CC BY 4.0), 시간대는 tz 데이터베이스에서 가져왔습니다.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>다운로드 중…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>현재 비밀번호가 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>새 비밀번호는 현재 비밀번호와 달라야 합니다.</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>새 비밀번호가 일치하지 않습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Korvel을 다시 시작할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Korvel을 다시 시작할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>다운로드가 멈춰 시간이 초과되었습니다. 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>이 버전의 Korvel은 업데이트를 설치할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>제안</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>문제</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>기타</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>이 버전은 더 이상 지원되지 않습니다. Korvel을 계속 사용하려면 V%1 이상으로 업데이트하세요.</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>다운로드 중… %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>아직 설치할 수 있는 최신 버전이 없습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>비밀번호 재설정</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>비밀번호 찾기</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>비밀번호가 일치하지 않습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>무료로 가입하기</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>가입하기</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>이미 계정이 있으신가요?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>계정이 없으신가요?</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>비밀번호가 일치하지 않습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>기기 업데이트 또는 복구가 진행 중입니다. 끝날 때까지 기다려 주세요.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>가져오기가 진행 중입니다. 그래도 종료하시겠습니까?</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>지금 종료하면 가져오는 중인 파일이 기기에 저장되지 않습니다.</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>라이트</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>다크</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>레트로</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel에서 폴더를 열 수 없습니다.</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel에서 웹 브라우저를 열 수 없습니다.</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>파일 관리자에서 여세요:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>이 주소를 웹 브라우저에 복사하세요:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>위치는 최대 %1개까지 추가할 수 있습니다. 새 위치를 추가하려면 먼저 아래 위치 중 하나를 삭제하세요.</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel에서 위치 설정을 열 수 없습니다.</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>데스크톱의 개인정보 보호 설정에서 위치 서비스를 켜세요.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>軟體版本</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>帳號</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>使用者名稱</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>連結的帳號</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>變更密碼</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>目前的密碼</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>輸入密碼</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>確認新密碼</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>忘記密碼？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>密碼已成功變更</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>無法變更密碼</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>上傳圖片</translation>
    </message>
</context>
<context>
    <name>AppAlerts</name>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
</context>
<context>
    <name>AppUpdateError</name>
    <message>
        <source>The update (version %1) is not newer than this version (%2).</source>
        <translation>此更新（版本 %1）並不比目前版本（%2）新。</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>此更新適用於其他產品或系統。</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>無法安裝此更新的檔案清單。</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>無法完成此操作。（%1 錯誤 %2。）</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>目前的密碼不正確。</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>裝置儲存空間暫時無法使用。請再試一次。</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>拖放至此處新增</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>目前位置</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>您的意見有助於我們改進產品。請盡可能詳細描述，我們會認真檢視每一則意見。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>類型</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>請輸入您的意見，例如使用情境、遇到的問題、期望的改進…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>上傳圖片</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>（選填）</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>最多可上傳 2 張圖片。支援格式：JPG、PNG。</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>圖片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>無法將 %1 縮小至 5 MB 以下。</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>裝置管理</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>韌體版本</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>有新版本可用</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>將裝置切換至復原模式以復原韌體。</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>韌體已更新至 </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>更新期間裝置已中斷連線。請重新連接裝置後再試一次。</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>正在下載韌體...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>無法下載韌體。請檢查網路連線後再試一次。</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>正在驗證韌體...</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>正在下載語言包...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>無法下載語言包。請檢查網路連線後再試一次。</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>韌體下載中...</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>請重新連接裝置。</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>按下裝置螢幕以結束</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>復原期間裝置已中斷連線。請重新連接裝置後再次執行復原。</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>無法格式化裝置儲存空間。</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>格式化後裝置儲存空間未能恢復可用。</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>複製檔案時裝置儲存空間變為無法使用。</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>正在復原...</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>無法確定裝置韌體版本。</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>正在連線至伺服器...</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>無法連線至伺服器。請檢查網路連線後再試一次。</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>語言包下載失敗。</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>語言包解壓縮失敗。</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>正在取得復原資料資訊...</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>取得復原資料資訊失敗：</translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>正在下載復原資料...</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>復原資料下載失敗。</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>正在解壓縮復原資料...</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>復原資料解壓縮失敗。</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>正在格式化儲存空間...</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>正在格式化儲存空間...（重試 %1/%2）</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>正在切換至 OTA 模式...</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>正在將檔案複製到裝置...</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>正在複製語言檔案...</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>正在複製語言檔案...（%1/%2）</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>正在完成寫入裝置...</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>正在傳送復原指令...</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>正在等待裝置掛載...</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>傳送復原指令後裝置未掛載。請重新連接後再試一次。</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>裝置未回應復原指令。</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>正在完成復原...</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>裝置未確認復原已完成。</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>復原資料未如預期寫入裝置根目錄。請再試一次。</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>操作已取消。</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>正在完成更新...</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>裝置未回應更新指令。</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>裝置儲存空間無法使用。</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>裝置空間不足，無法更新。請刪除一些照片或影片後再試一次。</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>無法將更新複製到裝置。</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>複製更新時裝置儲存空間變為無法使用。</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>更新後裝置回報的韌體版本為 %1，而非 %2。</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>更新後裝置未重新啟動。</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>有 %n 個檔案無法拷貝到裝置。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>已是最新韌體。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>已準備好更新至最新版本。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>更新失敗。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>韌體更新期間請勿拔除 USB 傳輸線，</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>否則裝置可能更新失敗。</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>新韌體已下載完成。請輕觸裝置螢幕開始更新。</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>驗證失敗</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>需要更新</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>正在重新啟動…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>下載安裝程式</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>傳送意見回饋</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>電子郵件地址</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>重設驗證碼</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>6 位數驗證碼</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>確認新密碼</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>確認新密碼</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>現在可以使用新密碼登入了。</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>傳送驗證碼</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>重設密碼</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>返回登入</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>沒有收到驗證碼？</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>重新傳送</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>格式化完成。裝置儲存空間已重設。請按下裝置螢幕以結束。</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>權杖交換失敗：%1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>無法啟動本機登入監聽。</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>無法建立 Google 登入位址。</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>已取消 Google 登入。</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>Google 登入回應未通過驗證。</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Google 登入逾時。</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>匯入失敗</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
</context>
<context>
    <name>LanguagePickerDialog</name>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>套用</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>此 App 的定位服務已關閉，預設城市可能不準確。</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>打開設定</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>存取您的工作區</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>電子郵件地址</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>忘記密碼？</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>確認密碼</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>兩次輸入的密碼不一致</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>或</translation>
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
        <translation>正在等待連線</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>確定要登出嗎？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>打開檔案管理員。</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>重新啟動此 App，然後再次打開選擇器。</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>前往個人資料夾，打開「影片」資料夾。</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>確認要使用的影片位於該資料夾或其子資料夾中。</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>如果影片存放在其他資料夾中，請使用指令 &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot; 將其設為「影片」資料夾。</translation>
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
        <translation>為什麼我的影片沒有出現在「照片」選擇器中？</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>刪除 (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>%1 張照片</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>%1 部影片</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>%1 個背景</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>未連接裝置</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>請連接 ombrix 裝置以檢視檔案。</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>需要存取權限</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel 沒有讀取裝置儲存空間的權限。請卸載或拔除裝置後重新連接，讓桌面系統為您掛載。</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>在檔案管理員中顯示</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>正在掛載…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>正在等待磁碟區可供使用。</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>裝置尚未就緒</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>裝置沒有回應。請確認裝置已連接，然後再試一次。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>正在準備裝置…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>正在等待裝置就緒。</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>空資料夾</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>裝置上沒有檔案。</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>儲存空間已滿。裝置最多可儲存 %1。</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>影片</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>無法從影片中擷取畫面。</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>正在轉換為 360×360 AVI…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>這些檔案無法新增到此頁面。</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>不支援此檔案格式。支援的格式：%1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>正在新增照片… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>無法打開來源檔案。</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>無法從「照片」載入圖片。</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>無法從「照片」載入影片。</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>正在從「照片」載入影片…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>從檔案</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>有 %n 張影像無法匯入。</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>裝置已中斷連線。</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>檔案已在裝置上，但 Korvel 無法儲存其匯入記錄，因此之後無法再從原始檔重新裁切：%1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>裝置儲存空間已滿。</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>這些檔案將從裝置中永久刪除。</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>名稱不能包含 / \ : * ? &quot; &lt; &gt; | 或控制字元。</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>名稱不能是 &quot;.&quot; 或 &quot;..&quot;。</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>名稱不能以句點或空格結尾。</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>名稱過長。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>有 %n 個檔案無法刪除。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>要刪除 %n 個項目嗎？</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>從檔案</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>從「照片」</translation>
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
        <translation>編輯</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>打開 Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>登入時啟動</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>未連接裝置</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>沒有網路連線</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>請檢查網路連線或 Wi-Fi 設定，以取得位置資料。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重試</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation>主題已更新。</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>感謝您的意見，我們會盡快處理。</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>格式化完成。裝置儲存空間已重設。</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>無法與裝置配對。</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>請拔除並重新連接裝置，或再試一次。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>編輯照片</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>編輯影片</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>無法產生裁切後的圖片。</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>無法打開所選圖片。</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>復原資料傳輸失敗。</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>裝置儲存空間已格式化，重試不會再次清除。</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>放棄</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>進入復原模式將格式化裝置儲存空間。</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>所有媒體檔案都將被永久刪除。</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>此操作無法復原。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>正在復原。請勿拔除 USB 傳輸線，</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>否則裝置可能復原失敗。</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>搜尋地點</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>搜尋結果</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>意見回饋</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>裝置管理</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>影片管理</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>背景管理</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>照片管理</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主題</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>世界時間</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>影片</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>裝置</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>登出</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>登出</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>模擬裝置</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>結束儲存模式</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>輕觸螢幕</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>拔除</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>插入</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>已是最新軟體。</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>已準備好更新至最新版本。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>預發布伺服器 — 非正式環境</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>儲存空間</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>可用 %1，共 %2</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>請按裝置按鈕以結束媒體同步模式。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>提交失敗</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
</context>
<context>
    <name>SubmitButton</name>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>媒體同步完成</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>離開此頁面後將在裝置上顯示。</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>按下裝置螢幕以結束</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>已加入 %n 個項目</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>媒體同步完成</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>按下裝置螢幕以結束</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>影片沒有顯示在「照片」選擇器中？</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>「照片」選擇器只顯示「圖片」和「影片」資料夾。如果影片在這台電腦上卻沒有出現在選擇器中，表示它們存放在其他資料夾中。</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>解決方法</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>打開「照片」</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>請連接 ombrix 裝置以變更主題。</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>無法變更主題。請檢查裝置連線後再試一次。</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>格式化指令失敗。</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>未連接裝置。</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>無法讀取磁碟資訊。</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>格式化後裝置未重新掛載。</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>此磁碟不是裝置的儲存空間，未將其清除。</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>已在清除裝置儲存空間。</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>有新版本可用</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>取消下載</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>正在重新啟動…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>所選檔案沒有視訊軌。</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>無法初始化影片轉換器。</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1 已在你的列表中。</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>最多只能新增 %1 個地點。</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>找不到該地點。</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>此地點沒有可用的英文名稱。</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>請連接 ombrix 裝置以管理世界時間。</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>使用條款</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>本應用程式的使用條款。</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隱私權政策</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>本應用程式的隱私權政策。</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>城市資料</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>城市名稱來自 GeoNames（CC BY 4.0）；時區來自 tz 資料庫。</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>正在下載…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>目前的密碼不正確。</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>新密碼不能與目前的密碼相同。</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>兩次輸入的新密碼不一致。</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>無法重新啟動 Korvel。</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>無法重新啟動 Korvel。</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>下載停滯並已逾時。請檢查網路連線後再試一次。</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>此版本的 Korvel 無法安裝更新。</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>建議</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>此版本已不再支援。請更新至 V%1 或更新版本以繼續使用 Korvel。</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>正在下載… %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>目前尚無可安裝的較新版本。</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>重設密碼</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>忘記密碼</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>免費註冊</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>註冊</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>已有帳號？</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>還沒有帳號？</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>裝置正在更新或復原。請等候完成。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>正在匯入。仍要結束嗎？</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>如果現在結束，正在匯入的檔案將不會儲存到裝置上。</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>淺色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>復古</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel 無法打開該資料夾。</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel 無法打開您的網頁瀏覽器。</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>請在檔案管理員中打開：</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>請將此地址複製到網頁瀏覽器中：</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>已達 %1 個地點的上限。若要新增地點，請先刪除下方的一個地點。</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel 無法打開定位設定。</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>請在桌面的隱私設定中打開定位服務。</translation>
    </message>
</context>
</TS>

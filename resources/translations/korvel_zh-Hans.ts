<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">好</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>上传图片</translation>
    </message>
</context>
<context>
    <name>AppAlerts</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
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
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>无法完成该操作。（%1 错误 %2。）</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>当前密码不正确。</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished">删除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>设备存储空间暂时不可用。请重试。</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>您的反馈有助于我们改进产品。请尽可能详细地描述，我们会认真查看每一条反馈。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>请输入您的反馈，例如使用场景、遇到的问题、期望的改进…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>上传图片</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>（可选）</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>最多可上传 2 张图片。支持格式：JPG、PNG。</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>图片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>无法将 %1 缩小到 5 MB 以下。</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>有 %n 个文件无法拷贝到设备。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation type="unfinished">关闭</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">关闭</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished">重试</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished">退出</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">关闭</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resend</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>令牌交换失败：%1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>无法启动本地登录监听。</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>无法生成 Google 登录地址。</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>已取消 Google 登录。</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>Google 登录响应未通过验证。</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Google 登录超时。</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">好</translation>
    </message>
</context>
<context>
    <name>LanguagePickerDialog</name>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Google</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting to connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>无法打开源文件。</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>有 %n 张图片无法导入。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>有 %n 个文件无法删除。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>要删除 %n 个项目吗？</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaPreviewView</name>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>打开 Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>登录时启动</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>感谢您的反馈，我们会尽快处理。</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>无法与设备配对。</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>请拔下并重新连接设备，或重试。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished">删除</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished">重试</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation type="unfinished">反馈</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>预发布服务器 — 非生产环境</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished">确认</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>提交失败</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>已添加 %n 个项目</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">关闭</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>格式化命令失败。</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>未连接设备。</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>无法读取磁盘信息。</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>格式化后设备未重新装载。</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>此磁盘不是设备的存储空间，未将其抹掉。</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>设备存储空间已在抹掉中。</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished">OK</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished">重试</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>City Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation type="unfinished">当前密码不正确。</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>无法重新启动 Korvel。</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation type="unfinished">无法重新启动 Korvel。</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>下载停滞并已超时。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>此版本的 Korvel 无法安装更新。</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>建议</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation type="unfinished">登录</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>设备正在更新或恢复。请等待其完成。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>正在导入。仍要退出吗？</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>如果现在退出，正在导入的文件将不会存储到设备上。</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retro</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

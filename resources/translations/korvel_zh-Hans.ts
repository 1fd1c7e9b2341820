<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>关联账号</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>更改密码</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>当前密码</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>输入密码</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>忘记密码？</translation>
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
        <translation>密码修改成功</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>密码修改失败</translation>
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
    <name>AppUpdateError</name>
    <message>
        <source>The update (version %1) is not newer than this version (%2).</source>
        <translation>该更新（版本 %1）并不比当前版本（%2）新。</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>该更新适用于其他产品或系统。</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>无法安装该更新的文件列表。</translation>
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
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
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
        <translation>设备存储空间暂时不可用。请重试。</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>拖放到此处添加</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>当前位置</translation>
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
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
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
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>将设备切换到恢复模式以恢复固件。</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>固件已更新至 </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>更新期间设备已断开连接。请重新连接设备后重试。</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>正在下载固件...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>无法下载固件。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>正在验证固件...</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>正在下载语言包...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>无法下载语言包。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>固件下载中...</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>请重新连接设备。</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>按下设备屏幕以退出</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>恢复期间设备已断开连接。请重新连接设备后再次运行恢复。</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>无法格式化设备存储空间。</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>格式化后设备存储空间未能恢复可用。</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>复制文件时设备存储空间变为不可用。</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>正在恢复...</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>无法确定设备固件版本。</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>正在连接服务器...</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>无法连接服务器。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>语言包下载失败。</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>语言包解压失败。</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>正在获取恢复数据信息...</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>获取恢复数据信息失败：</translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>正在下载恢复数据...</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>恢复数据下载失败。</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>正在解压恢复数据...</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>恢复数据解压失败。</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>正在格式化存储空间...</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>正在格式化存储空间...（重试 %1/%2）</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>正在切换到 OTA 模式...</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>正在将文件复制到设备...</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>正在复制语言文件...</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>正在复制语言文件...（%1/%2）</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>正在完成写入设备...</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>正在发送恢复命令...</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>正在等待设备挂载...</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>发送恢复命令后设备未挂载。请重新连接后重试。</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>设备未响应恢复命令。</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>正在完成恢复...</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>设备未确认恢复已完成。</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>恢复数据未按预期写入设备根目录。请重试。</translation>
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
        <translation>设备未响应更新命令。</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>设备存储空间不可用。</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>设备空间不足，无法更新。请删除一些照片或视频后重试。</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>无法将更新复制到设备。</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>复制更新时设备存储空间变为不可用。</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>更新后设备报告的固件版本为 %1，而不是 %2。</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>更新后设备未重新启动。</translation>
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
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>已是最新固件。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>已准备好更新到最新版本。</translation>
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
        <translation>更新失败。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>固件更新期间请勿断开 USB 数据线，</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>否则设备可能更新失败。</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>新固件已下载完成。请轻触设备屏幕开始更新。</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>验证失败</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>关闭</translation>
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
        <translation>重试</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>正在重新启动…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>下载安装程序</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>发送反馈</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>电子邮箱地址</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>重置验证码</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>6 位验证码</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>现在可以使用新密码登录了。</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>发送验证码</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>返回登录</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>没有收到验证码？</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>重新发送</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>格式化完成。设备存储空间已重置。请按下设备屏幕以退出。</translation>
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
        <translation>导入失败</translation>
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
        <translation>语言</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>此应用的定位服务已关闭，默认城市可能不准确。</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>打开设置</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>访问您的工作区</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>电子邮箱地址</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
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
        <translation>正在等待连接</translation>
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
        <translation>确定要退出登录吗？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>打开文件管理器。</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>重新启动此应用，然后再次打开选择器。</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>进入主文件夹，打开“视频”文件夹。</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>确认要使用的视频位于该文件夹或其子文件夹中。</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>如果视频保存在其他文件夹中，请使用命令 &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot; 将其设为“视频”文件夹。</translation>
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
        <translation>为什么我的视频没有出现在“照片”选择器中？</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>删除 (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>%1 张照片</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>%1 个视频</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>%1 个背景</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>未连接设备</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>请连接 ombrix 设备以查看文件。</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>需要访问权限</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel 没有读取设备存储空间的权限。请卸载或拔下设备后重新连接，让桌面系统为您挂载。</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>在文件管理器中显示</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>正在挂载…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>正在等待卷可用。</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>设备未就绪</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>设备没有响应。请确认设备已连接，然后重试。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>正在准备设备…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>正在等待设备就绪。</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>空文件夹</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>设备上没有文件。</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>存储空间已满。设备最多可存储 %1。</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>无法从视频中提取画面。</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>正在转换为 360×360 AVI…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>这些文件无法添加到此页面。</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>不支持此文件格式。支持的格式：%1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>正在添加照片… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>无法打开源文件。</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>无法从“照片”载入图片。</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>无法从“照片”载入视频。</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>正在从“照片”载入视频…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>从文件</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>有 %n 张图片无法导入。</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>设备已断开连接。</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>文件已在设备上，但 Korvel 无法保存其导入记录，因此以后无法再从原图重新裁剪：%1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>设备存储空间已满。</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>这些文件将从设备中永久删除。</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>名称不能包含 / \ : * ? &quot; &lt; &gt; | 或控制字符。</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>名称不能是 &quot;.&quot; 或 &quot;..&quot;。</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>名称不能以句点或空格结尾。</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>名称过长。</translation>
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
        <translation>从文件</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>从“照片”</translation>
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
        <translation>编辑</translation>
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
        <translation>未连接设备</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>无网络连接</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>请检查网络连接或 Wi-Fi 设置，以获取位置数据。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重试</translation>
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
        <translation>主题已更新。</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>感谢您的反馈，我们会尽快处理。</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>格式化完成。设备存储空间已重置。</translation>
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
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>编辑照片</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>编辑视频</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>无法生成裁剪后的图片。</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>无法打开所选图片。</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>恢复数据传输失败。</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>设备存储空间已格式化，重试不会再次清除。</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>进入恢复模式将格式化设备存储空间。</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>所有媒体文件都将被永久删除。</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>此操作无法撤销。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>正在恢复。请勿断开 USB 数据线，</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>否则设备可能恢复失败。</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>搜索地点</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>搜索结果</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>视频管理</translation>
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
        <translation>主题</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>世界时间</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>退出登录</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>模拟设备</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>结束存储模式</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>轻触屏幕</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>拔下</translation>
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
        <translation>已是最新软件。</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>已准备好更新到最新版本。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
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
        <translation>预发布服务器 — 非生产环境</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>存储空间</translation>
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
        <translation>请按设备按钮退出媒体同步模式。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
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
        <translation>媒体同步完成</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>离开此页面后将在设备上显示。</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>按下设备屏幕以退出</translation>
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
        <translation>媒体同步完成</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>按下设备屏幕以退出</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>视频没有显示在“照片”选择器中？</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>“照片”选择器只显示“图片”和“视频”文件夹。如果视频在这台电脑上却没有出现在选择器中，说明它们保存在其他文件夹中。</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>解决方法</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>打开“照片”</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>请连接 ombrix 设备以更改主题。</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>无法更改主题。请检查设备连接后重试。</translation>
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
        <translation>复制</translation>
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
        <translation>检查更新</translation>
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
        <translation>取消下载</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>正在重新启动…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>所选文件没有视频轨道。</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>无法初始化视频转换器。</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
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
        <translation>最多只能添加 %1 个地点。</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>未找到该地点。</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>该地点没有可用的英文名称。</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>请连接 ombrix 设备以管理世界时间。</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>使用条款</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>本应用的使用条款。</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>本应用的隐私政策。</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>城市数据</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>城市名称来自 GeoNames（CC BY 4.0）；时区来自 tz 数据库。</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>正在下载…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>当前密码不正确。</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>新密码不能与当前密码相同。</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>两次输入的新密码不一致。</translation>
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
        <translation>无法重新启动 Korvel。</translation>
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
        <translation>此版本已不再受支持。请更新到 V%1 或更高版本以继续使用 Korvel。</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>正在下载… %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>暂无可安装的较新版本。</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>免费注册</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>已有账号？</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>还没有账号？</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>两次输入的密码不一致。</translation>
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
        <translation>浅色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>复古</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel 无法打开该文件夹。</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel 无法打开您的网页浏览器。</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>请在文件管理器中打开：</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>请将此地址复制到网页浏览器中：</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>已达到 %1 个地点的上限。要添加新地点，请先删除下方的一个地点。</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel 无法打开定位设置。</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>请在桌面的隐私设置中打开定位服务。</translation>
    </message>
</context>
</TS>

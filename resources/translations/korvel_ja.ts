<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>ソフトウェアバージョン</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>連携アカウント</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>パスワードを変更</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>現在のパスワード</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>パスワードを入力</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新しいパスワード</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>新しいパスワード（確認）</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>パスワードをお忘れですか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>パスワードを変更しました</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>パスワードを変更できませんでした</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>画像をアップロード</translation>
    </message>
</context>
<context>
    <name>AppAlerts</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppUpdateError</name>
    <message>
        <source>The update (version %1) is not newer than this version (%2).</source>
        <translation>このアップデート（バージョン %1）は、現在のバージョン（%2）より新しくありません。</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>このアップデートは別の製品またはシステム向けです。</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>アップデートのファイル一覧をインストールできません。</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>操作を完了できませんでした。（%1 エラー %2）</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>現在のパスワードが正しくありません。</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>現在、デバイスのストレージを利用できません。もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>ドロップして追加</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>現在地</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>皆様のフィードバックは製品の改善に役立ちます。できるだけ詳しくご記入ください。すべての内容を丁寧に確認いたします。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>ご意見をご記入ください（例：使用状況、発生した問題、期待する改善点など）…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>画像のアップロード</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>（任意）</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>画像は2枚までアップロードできます。対応形式：JPG、PNG。</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>画像 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>%1 を 5 MB 以下に縮小できませんでした。</translation>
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
        <translation>デバイス管理</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェアバージョン</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>新しいバージョンがあります</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>今すぐアップデート</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>リカバリー</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>ファームウェアをリカバリーするには、デバイスをリカバリーモードに切り替えます。</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>ファームウェアのアップデートが完了しました: </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>アップデート中にデバイスの接続が切れました。接続し直して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>ファームウェアをダウンロード中...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>ファームウェアをダウンロードできませんでした。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>ファームウェアを検証中...</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>言語パックをダウンロード中...</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>言語パックをダウンロードできませんでした。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>ファームウェアをダウンロード中...</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>デバイスを接続し直してください。</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>デバイスの画面を押して終了します</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>リカバリー中にデバイスの接続が切れました。接続し直して、もう一度リカバリーを実行してください。</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>デバイスのストレージをフォーマットできませんでした。</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>フォーマット後、デバイスのストレージが再び使用可能になりませんでした。</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>ファイルのコピー中にデバイスのストレージが使用できなくなりました。</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>リカバリー中...</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>デバイスのファームウェアバージョンを特定できませんでした。</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>サーバーに接続中...</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>サーバーに接続できません。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>言語パックのダウンロードに失敗しました。</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>言語パックの展開に失敗しました。</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>リカバリーデータの情報を取得中...</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>リカバリーデータの情報を取得できませんでした: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>リカバリーデータをダウンロード中...</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>リカバリーデータのダウンロードに失敗しました。</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>リカバリーデータを展開中...</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>リカバリーデータの展開に失敗しました。</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>ストレージをフォーマット中...</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>ストレージをフォーマット中...（再試行 %1/%2）</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>OTA モードに切り替え中...</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>デバイスにファイルをコピー中...</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>言語ファイルをコピー中...</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>言語ファイルをコピー中...（%1/%2）</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>デバイスへの書き込みを完了しています...</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>リカバリーコマンドを送信中...</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>デバイスのマウントを待っています...</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>リカバリーコマンドの後、デバイスがマウントされませんでした。接続し直して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>デバイスがリカバリーコマンドに応答しませんでした。</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>リカバリーを完了しています...</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>デバイスからリカバリー完了の確認がありませんでした。</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>リカバリーデータがデバイスのルートに正しく配置されませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>操作はキャンセルされました。</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>アップデートを完了しています...</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>デバイスがアップデートコマンドに応答しませんでした。</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>デバイスのストレージを使用できません。</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>アップデートに必要な空き容量がデバイスにありません。写真や動画をいくつか削除して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>アップデートをデバイスにコピーできませんでした。</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>アップデートのコピー中にデバイスのストレージが使用できなくなりました。</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>アップデート後のデバイスのファームウェアは %2 ではなく %1 です。</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>アップデート後、デバイスが再起動しませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>%n 個のファイルをデバイスにコピーできませんでした。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>すでに最新のファームウェアです。</translation>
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
        <translation>最新バージョンにアップデートする準備ができました。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>アップデートに失敗しました。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>ファームウェアのアップデート中は USB ケーブルを抜かないでください。</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>デバイスのアップデートに失敗するおそれがあります。</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>新しいファームウェアのダウンロードが完了しました。デバイスの画面をタップしてアップデートを開始してください。</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>検証に失敗しました</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>アップデートが必要です</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>今すぐアップデート</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>再起動中…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>インストーラをダウンロード</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>フィードバックを送信</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>リセットコード</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>6 桁のコード</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>新しいパスワード</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新しいパスワード</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>新しいパスワード（確認）</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>新しいパスワード（確認）</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>パスワードが一致しません。</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>新しいパスワードでサインインできるようになりました。</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>コードを送信</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>パスワードをリセット</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>サインインに戻る</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>コードが届きませんか？</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>再送信</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>フォーマットが完了しました。デバイスのストレージはリセットされました。デバイスの画面を押して終了してください。</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>トークンの交換に失敗しました: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>ローカルのサインイン受信を開始できませんでした。</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>Google サインインのアドレスを作成できませんでした。</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>Google サインインがキャンセルされました。</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>Google サインインの応答を検証できませんでした。</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Google サインインがタイムアウトしました。</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>インポートに失敗しました</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LanguagePickerDialog</name>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>このアプリの位置情報サービスがオフのため、デフォルトの都市が正確でない可能性があります。</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>設定を開く</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>ワークスペースにアクセス</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>パスワードをお忘れですか？</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>パスワード（確認）</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>パスワードが一致しません</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>または</translation>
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
        <translation>接続を待っています</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>サインアウトしてもよろしいですか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>ファイルマネージャーを開きます。</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>このアプリを再起動して、もう一度ピッカーを開きます。</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>ホームフォルダに移動して「ビデオ」フォルダを開きます。</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>使いたい動画がそのフォルダか、その中のフォルダにあることを確認します。</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>動画を別のフォルダに保存している場合は、コマンド &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot; でそのフォルダを「ビデオ」フォルダに設定します。</translation>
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
        <translation>動画が「写真」ピッカーに表示されないのはなぜですか？</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>削除 (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>写真 %1 枚</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>動画 %1 本</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>背景 %1 件</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>デバイスがありません</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>ファイルを表示するには ombrix デバイスを接続してください。</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>アクセス許可が必要です</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel にはデバイスのストレージを読み取る権限がありません。デバイスをアンマウントするか取り外してから接続し直し、デスクトップにマウントさせてください。</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>ファイルマネージャーで表示</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>マウント中…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>ボリュームが使用可能になるのを待っています。</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>デバイスの準備ができていません</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>デバイスが応答しませんでした。接続されていることを確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>デバイスを準備中…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>デバイスの準備が整うのを待っています。</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>空のフォルダ</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>デバイスにファイルがありません。</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>ストレージがいっぱいです。このデバイスに保存できるのは最大 %1 です。</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>動画</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>動画からフレームを取り出せませんでした。</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>360×360 の AVI に変換中…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>これらのファイルはこのページに追加できません。</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>このファイル形式には対応していません。対応形式: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>写真を追加中… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>元のファイルを開けませんでした。</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>「写真」から画像を読み込めませんでした。</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>「写真」から動画を読み込めませんでした。</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>「写真」から動画を読み込み中…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>ファイルから</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>%n 枚の画像を読み込めませんでした。</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>デバイスの接続が切れました。</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>ファイルはデバイスに保存されましたが、Korvel で読み込み履歴を保存できなかったため、後で元の画像から切り抜き直すことはできません：%1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>デバイスの空き容量がありません。</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>これらのファイルはデバイスから完全に削除されます。</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>名前に / \ : * ? &quot; &lt; &gt; | や制御文字は使用できません。</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>名前を &quot;.&quot; や &quot;..&quot; にすることはできません。</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>名前の末尾にピリオドやスペースは使用できません。</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>名前が長すぎます。</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>%n 個のファイルを削除できませんでした。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>%n 個の項目を削除しますか？</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>ファイルから</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>「写真」から</translation>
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
        <translation>編集</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>Korvel を開く</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>デバイスがありません</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>インターネットに接続されていません</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>位置データを取得するには、インターネット接続または Wi-Fi の設定を確認してください。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試行</translation>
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
        <translation>テーマを更新しました。</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>フィードバックをありがとうございます。できるだけ早く対応いたします。</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>フォーマットが完了しました。デバイスのストレージはリセットされました。</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>デバイスとペアリングできません。</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>デバイスを抜いて接続し直すか、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>写真の編集</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>動画の編集</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>切り抜いた画像を描画できませんでした。</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>選択した画像を開けませんでした。</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>リカバリーデータの転送に失敗しました。</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>デバイスのストレージはすでにフォーマットされています。再試行しても再び消去されることはありません。</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>リカバリーモードに入ると、デバイスのストレージがフォーマットされます。</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>すべてのメディアファイルが完全に削除されます。</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>この操作は取り消せません。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>リカバリーを実行中です。USB ケーブルを抜かないでください。</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>デバイスのリカバリーに失敗するおそれがあります。</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>地点を検索</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>検索結果</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>デバイス管理</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>動画の管理</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>背景の管理</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>写真の管理</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>世界時計</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>動画</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>デバイス</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>シミュレーションデバイス</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>ストレージモードを終了</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>画面をタップ</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>取り外す</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>接続する</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>すでに最新のソフトウェアです。</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>最新バージョンにアップデートする準備ができました。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>ステージングサーバー — 本番環境ではありません</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>ストレージ</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%2 中 %1 が使用可能</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>デバイスのボタンを押して、メディア同期モードを終了してください。</translation>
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
        <translation>送信に失敗しました</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SubmitButton</name>
    <message>
        <source>Submit</source>
        <translation>送信</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>メディアの同期が完了しました</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>このページを離れると、デバイスに表示されます。</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>デバイスの画面を押して終了します</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n 個の項目を追加しました</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>メディアの同期が完了しました</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>デバイスの画面を押して終了します</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>動画が「写真」ピッカーに表示されませんか？</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>「写真」ピッカーに表示されるのは「ピクチャ」フォルダと「ビデオ」フォルダだけです。動画がこのコンピュータにあるのにピッカーに表示されない場合は、別のフォルダに保存されています。</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>解決方法</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>「写真」を開く</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>テーマを変更するには ombrix デバイスを接続してください。</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>テーマを変更できませんでした。デバイスの接続を確認して、もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>フォーマットコマンドが失敗しました。</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>デバイスが接続されていません。</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>ディスク情報を読み取れませんでした。</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>フォーマット後にデバイスが再マウントされませんでした。</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>このディスクはデバイスのストレージではないため、消去しませんでした。</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>デバイスのストレージはすでに消去中です。</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>新しいバージョンがあります</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>今すぐアップデート</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>ダウンロードをキャンセル</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>再起動中…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>選択したファイルには映像トラックがありません。</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>動画コンバーターを初期化できませんでした。</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1 はすでにリストにあります。</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>追加できる地点は %1 か所までです。</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>地点が見つかりません。</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>この地点には英語名がありません。</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>世界時計を管理するには ombrix デバイスを接続してください。</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>利用規約</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>このアプリケーションの利用規約です。</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>このアプリケーションのプライバシーポリシーです。</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>都市データ</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>都市名は GeoNames（CC BY 4.0）、タイムゾーンは tz データベースによります。</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>ダウンロード中…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>現在のパスワードが正しくありません。</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>新しいパスワードは現在のパスワードと異なるものにしてください。</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>新しいパスワードが一致しません。</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Korvel を再起動できませんでした。</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Korvel を再起動できませんでした。</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>ダウンロードが停止し、タイムアウトしました。接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>このバージョンの Korvel はアップデートをインストールできません。</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>提案</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>不具合</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>その他</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>このバージョンはサポートが終了しました。Korvel を引き続き使うには、V%1 以降にアップデートしてください。</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>ダウンロード中… %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>インストールできる新しいバージョンはまだありません。</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>パスワードのリセット</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>パスワードをお忘れの場合</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>パスワードが一致しません。</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>無料で登録</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>登録</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>サインイン</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>アカウントをお持ちですか？</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>アカウントをお持ちでないですか？</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>パスワードが一致しません。</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>デバイスのアップデートまたはリカバリーが進行中です。終了するまでお待ちください。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>読み込み中です。このまま終了しますか？</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>今終了すると、読み込み中のファイルはデバイスに保存されません。</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>レトロ</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel はフォルダを開けませんでした。</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel は Web ブラウザを開けませんでした。</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>ファイルマネージャーで開いてください:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>このアドレスを Web ブラウザにコピーしてください:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>地点は %1 か所まで追加できます。新しい地点を追加するには、まず下の地点のいずれかを削除してください。</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel は位置情報の設定を開けませんでした。</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>デスクトップのプライバシー設定で位置情報サービスをオンにしてください。</translation>
    </message>
</context>
</TS>

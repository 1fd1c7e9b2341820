<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
    <name>ForceUpdatePlaceholder</name>
    <message>
        <source>Korvel %1 or later is required.</source>
        <translation>Korvel %1 以降が必要です。</translation>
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
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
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
    <name>SignInPlaceholder</name>
    <message>
        <source>Sign in</source>
        <translation>サインイン</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>ステージングサーバー — 本番環境ではありません</translation>
    </message>
</context>
</TS>

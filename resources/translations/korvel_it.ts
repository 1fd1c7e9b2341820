<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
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
        <translation>La password attuale non è corretta.</translation>
    </message>
</context>
<context>
    <name>ForceUpdatePlaceholder</name>
    <message>
        <source>Korvel %1 or later is required.</source>
        <translation>È necessario Korvel %1 o successivo.</translation>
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
        <translation>Apri Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Apri al login</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>Impossibile associare il dispositivo.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Scollega e ricollega il dispositivo, oppure riprova.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
</context>
<context>
    <name>SignInPlaceholder</name>
    <message>
        <source>Sign in</source>
        <translation>Accedi</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>SERVER DI STAGING — non di produzione</translation>
    </message>
</context>
</TS>

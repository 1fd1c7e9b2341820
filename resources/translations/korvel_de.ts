<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
        <translation>Das aktuelle Passwort ist falsch.</translation>
    </message>
</context>
<context>
    <name>ForceUpdatePlaceholder</name>
    <message>
        <source>Korvel %1 or later is required.</source>
        <translation>Korvel %1 oder neuer ist erforderlich.</translation>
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
        <translation>Korvel öffnen</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>Das Gerät konnte nicht gekoppelt werden.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Bitte trenne das Gerät und schließe es wieder an, oder versuche es erneut.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>SignInPlaceholder</name>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>STAGING-SERVER — nicht Produktion</translation>
    </message>
</context>
</TS>

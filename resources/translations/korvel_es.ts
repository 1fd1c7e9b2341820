<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>La contraseña actual es incorrecta.</translation>
    </message>
</context>
<context>
    <name>ForceUpdatePlaceholder</name>
    <message>
        <source>Korvel %1 or later is required.</source>
        <translation>Se necesita Korvel %1 o posterior.</translation>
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
        <translation>Abrir Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>No se puede emparejar con el dispositivo.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Desconecta y vuelve a conectar el dispositivo, o inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>SignInPlaceholder</name>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>SERVIDOR DE PRUEBAS — no es producción</translation>
    </message>
</context>
</TS>

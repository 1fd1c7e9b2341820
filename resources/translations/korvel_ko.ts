<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>확인</translation>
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
    <name>ForceUpdatePlaceholder</name>
    <message>
        <source>Korvel %1 or later is required.</source>
        <translation>Korvel %1 이상이 필요합니다.</translation>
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
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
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
    <name>SignInPlaceholder</name>
    <message>
        <source>Sign in</source>
        <translation>로그인</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>스테이징 서버 — 프로덕션 아님</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>FirmwareDashboardView</name>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>%n file couldn&apos;t be copied to the device.</numerusform>
            <numerusform>%n files couldn&apos;t be copied to the device.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaBrowserView</name>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>%n image could not be imported.</numerusform>
            <numerusform>%n images could not be imported.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>%n file could not be deleted.</numerusform>
            <numerusform>%n files could not be deleted.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>Delete %n item?</numerusform>
            <numerusform>Delete %n items?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n item added</numerusform>
            <numerusform>%n items added</numerusform>
        </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IndicatorsFrame</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

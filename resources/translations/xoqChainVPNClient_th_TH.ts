<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th_TH">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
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

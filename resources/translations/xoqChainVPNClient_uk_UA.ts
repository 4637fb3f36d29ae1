<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>Підключитися</translation>
    </message>
</context>
<context>
    <name>IndicatorsFrame</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation>Авторизовано</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>Потік встановлено</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>Мережеві налаштування застосовано</translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Політика конфіденційності</translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation>Вхід</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>Звіт про помилку
 успішно надіслано</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>Помилка. Надішліть
 звіт про помилку ще раз</translation>
    </message>
</context>
<context>
    <name>XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>Сервер недоступний. Спробуйте інший або повторіть пізніше</translation>
    </message>
</context>
<context>
    <name>XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>На цьому CDB немає доступних серверів. Спробуйте інший...</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>Доступне оновлення</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>Подключиться</translation>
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
        <translation>Авторизован</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>Поток установлен</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>Сетевые настройки применены</translation>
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
        <translation>Политика конфиденциальности</translation>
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
        <translation>Вход</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>Отчёт об ошибке
 успешно отправлен</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>Ошибка. Отправьте
 отчёт об ошибке ещё раз</translation>
    </message>
</context>
<context>
    <name>XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>Сервер недоступен. Попробуйте другой или повторите позже</translation>
    </message>
</context>
<context>
    <name>XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>На этом CDB нет доступных серверов. Попробуйте другой...</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>Доступно обновление</translation>
    </message>
</context>
</TS>

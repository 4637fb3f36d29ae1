<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>VPN-подключение прервалось, когда служба остановилась. Ваш трафик не защищён: подключитесь снова.</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>Сервер управления сейчас не предлагает ни одного сервера.</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>Не удалось загрузить список серверов. %1 Окно само повторит попытку через %2 с.</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>Подключение к сервису...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>Служба остановилась, а вместе с ней и VPN: ваш трафик не защищён. Ожидание возвращения службы...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>Служба YaltoVPNService не запущена, поэтому VPN выключен и ваш трафик не защищён. Запустите её командой %1, и окно подключится, как только она ответит.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>Служба YaltoVPNService не установлена, поэтому VPN выключен и ваш трафик не защищён. Установите её командой %1, и окно подключится, как только она заработает.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>Служба YaltoVPNService не установлена, поэтому VPN выключен и ваш трафик не защищён. Установите YaltoVPN заново: служба входит в его состав, и окно подключится, как только она заработает.</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>Служба остановилась, когда вы были подключены. Ваш трафик заблокирован, а не передаётся без защиты, пока служба не вернётся: тогда она подключится снова, или вы сможете отключиться. Ожидание возвращения службы...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>Служба YaltoVPNService не запущена. Ваш трафик остаётся заблокированным, а не передаётся без защиты, пока она не вернётся: тогда она подключится снова, или вы сможете отключиться. Запустите её командой %1, и окно подключится, как только она ответит.</translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Отчёт об ошибке</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>Отправка...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ОТМЕНА</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Версия %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Отчёт об ошибке</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>НАЗАД</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Версия %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Отчёт об ошибке</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>Ваш e-mail</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>Опишите подробно возникшую проблему: что вы делали и что произошло.</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>Нажмите, чтобы прикрепить изображение</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>ОТПРАВИТЬ</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Версия %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation>VPN нового поколения,
 устойчивый к квантовым атакам</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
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
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Отчёт об ошибке</translation>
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
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation>Статус подключения:</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>Подключиться к AP-0</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>Соединение установлено</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>IP запрошен</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>Виртуальный сетевой интерфейс</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Отдача</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Скорость загрузки</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Мбит/с</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Получено байт</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Получено пакетов</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Время подключения</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
</context>
<context>
    <name>MainScreenBase</name>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Подключено к %1</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Отключение...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>Смена сервера...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>Переподключение к %1...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Скорость отдачи</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Скорость загрузки</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>Отправлено байт</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Получено байт</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>Отправлено пакетов</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Получено пакетов</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>Соединение с %1 потеряно. Ожидание следующей попытки...</translation>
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
    <message>
        <source>Terms of use</source>
        <translation>Условия использования</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Политика конфиденциальности</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Отчёт об ошибке</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>Отключиться</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Отчёт об ошибке</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Условия использования</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Политика конфиденциальности</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation>Показать пароль</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation>Назад ко входу</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>Ваш e-mail</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Отправить письмо</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>Проверьте почту</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>Ссылка для сброса пароля отправлена на ваш e-mail.</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>Введите корректный e-mail</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>Не удалось связаться с сервером. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>Что-то пошло не так. Попробуйте позже.</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>Аккаунта с таким адресом e-mail нет.</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>Не удалось отправить письмо.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>Введите ваш адрес e-mail.&lt;br&gt;Мы отправим вам письмо, чтобы&lt;br&gt;сбросить пароль.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>Введите ваш адрес e-mail.&lt;br&gt;Мы отправим вам письмо, чтобы сбросить пароль.</translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Privacy policy (sample text)

This is a sample text, not a legal document. It marks the place where the privacy policy of a deployment of this program goes. Whoever ships the program replaces it with the policy that applies to their service.

1. What the program sends
Your e-mail address and password when you sign in, the node you choose, and a bug report with the program&apos;s logs when you send one.

2. What stays on this computer
Your settings, your stored sign-in (encrypted) and the program&apos;s logs.

3. What the nodes see
A node carries your traffic while you are connected to it. It sees the addresses your traffic goes to, as any network provider does.

4. Questions
Questions about this policy go to the provider named on the web site of your deployment.

End of the sample privacy policy.</source>
        <translation>Политика конфиденциальности (образец текста)

Это образец текста, а не юридический документ. Он отмечает место, где размещается политика конфиденциальности конкретного развёртывания этой программы. Тот, кто распространяет программу, заменяет его политикой, которая действует для его сервиса.

1. Что отправляет программа
Ваш адрес e-mail и пароль при входе, выбранный вами узел, а также отчёт об ошибке с журналами программы, когда вы его отправляете.

2. Что остаётся на этом компьютере
Ваши настройки, сохранённые данные для входа (в зашифрованном виде) и журналы программы.

3. Что видят узлы
Узел передаёт ваш трафик, пока вы к нему подключены. Он видит адреса, на которые идёт ваш трафик, как и любой поставщик сетевых услуг.

4. Вопросы
Вопросы об этой политике направляйте поставщику, указанному на веб-сайте вашего развёртывания.

Конец образца политики конфиденциальности.</translation>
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
        <source>Report number: %1</source>
        <translation>Номер отчёта: %1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>Ошибка. Отправьте
 отчёт об ошибке ещё раз</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>Отключиться</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>Шифрование заголовков пакетов</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Условия использования</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Политика конфиденциальности</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>Версия %1 %2</translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Добро пожаловать</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>Нет аккаунта? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Зарегистрироваться</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>Подключение к сервису...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Загрузка списка серверов...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>Выберите сервер и подключитесь</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Переподключение...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Отключение...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>Смена сервера...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>Введите e-mail и пароль</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation>Спасибо</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>Начнём</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>создайте аккаунт</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Адрес e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Повторите пароль</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>Я принимаю </translation>
    </message>
    <message>
        <source> terms </source>
        <translation> условия </translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>политику конфиденциальности</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Зарегистрироваться</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>Уже есть аккаунт? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>Повторите пароль</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>Некорректный e-mail</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>Придумайте уникальный пароль</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>Пароли должны совпадать</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>Я принимаю условия %1</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>Подключение к сервису...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>Версия %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Загрузка списка серверов...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>Повторить сейчас</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>Скорость загрузки</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Получено байт</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Получено пакетов</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Время подключения</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation>Вход выполнен:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>Время работы:</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>Скорость загрузки:</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>Скорость отдачи:</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>Получено пакетов:</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>Отправлено пакетов:</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation>Скорость загрузки</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Мбит/с</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Получено байт</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Получено пакетов</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Время подключения</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetUploadTab</name>
    <message>
        <source>Upload speed</source>
        <translation>Скорость отдачи</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>Отправлено байт</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>Отправлено пакетов</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Время подключения</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Отдача</translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Terms of use (sample text)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;This is a sample text, not a legal document.&lt;/b&gt; It marks the place where the terms of use of a deployment of this program go. Whoever ships the program replaces it with the terms that apply to their service.&lt;/p&gt;
&lt;h3&gt;1. The service&lt;/h3&gt;
&lt;p&gt;The program connects this computer to a virtual private network node that the user chooses from the list the provider publishes.&lt;/p&gt;
&lt;p&gt;The provider may add, move or withdraw nodes at any time. The list shown by the program is the list the provider sent last.&lt;/p&gt;
&lt;h3&gt;2. Your account&lt;/h3&gt;
&lt;p&gt;You sign in with the e-mail address and password of your account. Keep the password to yourself; you are responsible for what is done with your account.&lt;/p&gt;
&lt;p&gt;If you forget the password, the program leads you to the provider&apos;s page for resetting it.&lt;/p&gt;
&lt;h3&gt;3. Fair use&lt;/h3&gt;
&lt;p&gt;Do not use the service to break the law, to harm others or to disturb the network or its nodes.&lt;/p&gt;
&lt;p&gt;The provider may limit or end an account that is used against these terms.&lt;/p&gt;
&lt;h3&gt;4. Availability&lt;/h3&gt;
&lt;p&gt;The service is offered as it is. A node may be slow, busy or unreachable; the program then tells you so and you may choose another node.&lt;/p&gt;
&lt;h3&gt;5. Bug reports&lt;/h3&gt;
&lt;p&gt;When you send a bug report, the text you type and the program&apos;s logs go to the provider so that the problem can be found. Logs never hold your password.&lt;/p&gt;
&lt;h3&gt;6. Changes to these terms&lt;/h3&gt;
&lt;p&gt;The provider may change these terms. The terms shown by the version of the program you use are the ones that apply to it.&lt;/p&gt;
&lt;h3&gt;7. Contact&lt;/h3&gt;
&lt;p&gt;Questions about these terms go to the provider named on the web site of your deployment.&lt;/p&gt;
&lt;p&gt;End of the sample terms of use.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Условия использования (образец текста)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;Это образец текста, а не юридический документ.&lt;/b&gt; Он отмечает место, где размещаются условия использования конкретного развёртывания этой программы. Тот, кто распространяет программу, заменяет его условиями, которые действуют для его сервиса.&lt;/p&gt;
&lt;h3&gt;1. Сервис&lt;/h3&gt;
&lt;p&gt;Программа подключает этот компьютер к узлу виртуальной частной сети, который пользователь выбирает из списка, публикуемого поставщиком.&lt;/p&gt;
&lt;p&gt;Поставщик может в любое время добавлять, переносить или убирать узлы. Программа показывает список, который поставщик прислал последним.&lt;/p&gt;
&lt;h3&gt;2. Ваш аккаунт&lt;/h3&gt;
&lt;p&gt;Вы входите с адресом e-mail и паролем своего аккаунта. Никому не сообщайте пароль: вы отвечаете за всё, что делается с вашим аккаунтом.&lt;/p&gt;
&lt;p&gt;Если вы забыли пароль, программа откроет страницу поставщика для его сброса.&lt;/p&gt;
&lt;h3&gt;3. Добросовестное использование&lt;/h3&gt;
&lt;p&gt;Не используйте сервис для нарушения закона, причинения вреда другим или нарушения работы сети и её узлов.&lt;/p&gt;
&lt;p&gt;Поставщик может ограничить или закрыть аккаунт, который используется в нарушение этих условий.&lt;/p&gt;
&lt;h3&gt;4. Доступность&lt;/h3&gt;
&lt;p&gt;Сервис предоставляется «как есть». Узел может работать медленно, быть занят или недоступен; тогда программа сообщит вам об этом, и вы сможете выбрать другой узел.&lt;/p&gt;
&lt;h3&gt;5. Отчёты об ошибках&lt;/h3&gt;
&lt;p&gt;Когда вы отправляете отчёт об ошибке, введённый вами текст и журналы программы передаются поставщику, чтобы можно было найти проблему. Журналы никогда не содержат ваш пароль.&lt;/p&gt;
&lt;h3&gt;6. Изменение условий&lt;/h3&gt;
&lt;p&gt;Поставщик может изменять эти условия. Для используемой вами версии программы действуют те условия, которые она показывает.&lt;/p&gt;
&lt;h3&gt;7. Контакты&lt;/h3&gt;
&lt;p&gt;Вопросы об этих условиях направляйте поставщику, указанному на веб-сайте вашего развёртывания.&lt;/p&gt;
&lt;p&gt;Конец образца условий использования.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>TiB</source>
        <translation>ТиБ</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>ГиБ</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>МиБ</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>КиБ</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>байт</translation>
    </message>
    <message>
        <source>bit/s</source>
        <translation>бит/с</translation>
    </message>
    <message>
        <source>Gbit/s</source>
        <translation>Гбит/с</translation>
    </message>
    <message>
        <source>Mbit/s</source>
        <translation>Мбит/с</translation>
    </message>
    <message>
        <source>kbit/s</source>
        <translation>кбит/с</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>Сервер недоступен. Попробуйте другой или повторите позже</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>Сервер отказал во входе: проверьте пароль. VPN выключен, и ваш трафик не защищён.</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>Сервер не знает этот адрес электронной почты: проверьте его. VPN выключен, и ваш трафик не защищён.</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>Управляющий сервер недоступен, поэтому сейчас нельзя подключиться ни к одному серверу. Повторите попытку через несколько минут.</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>Управляющий сервер не ответил на вход. Проверьте подключение к интернету и повторите попытку.</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>Управляющий сервер сейчас не может принять вход. Повторите попытку через несколько минут.</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>На этом CDB нет доступных серверов. Попробуйте другой...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>Не удалось создать аккаунт. Попробуйте ещё раз.</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>Сервер не найден. Проверьте подключение к интернету и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>Сервер сейчас не принимает подключения. Попробуйте ещё раз через несколько минут.</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>Сервер закрыл соединение. Попробуйте ещё раз через несколько минут.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>Сервер не ответил вовремя. Проверьте подключение к интернету и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>Не удалось установить защищённое соединение с сервером. Проверьте дату и время на компьютере и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>Сеть недоступна. Проверьте подключение к интернету и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>Не удалось использовать прокси-сервер. Проверьте настройки прокси и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>Сервер не смог обработать запрос. Попробуйте позже.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>Не удалось связаться с сервером. Проверьте подключение к интернету и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>Сервер не найден. Проверьте подключение к интернету.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>Сервер сейчас не принимает подключения.</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>Сервер закрыл соединение.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>Сервер не ответил вовремя. Проверьте подключение к интернету.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>Не удалось установить защищённое соединение с сервером. Проверьте дату и время на компьютере.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>Сеть недоступна. Проверьте подключение к интернету.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>Не удалось использовать прокси-сервер. Проверьте настройки прокси.</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>Сервер не смог обработать запрос.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>Не удалось связаться с сервером. Проверьте подключение к интернету.</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>Доступно обновление</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>Канал службы занят программой другого пользователя. Ей ничего не отправлено; ожидание настоящей службы.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>Підключитися</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>VPN-з&apos;єднання обірвалося, коли служба зупинилася. Ваш трафік не захищений: підключіться знову.</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>Сервер керування зараз не пропонує жодного сервера.</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>Не вдалося завантажити список серверів. %1 Вікно саме повторить спробу через %2 с.</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>Підключення до сервісу...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>Служба зупинилася, а разом із нею і VPN: ваш трафік не захищений. Очікування повернення служби...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>Служба YaltoVPNService не запущена, тому VPN вимкнено і ваш трафік не захищено. Запустіть її командою %1, і вікно підключиться, щойно вона відповість.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>Служба YaltoVPNService не встановлена, тому VPN вимкнено і ваш трафік не захищено. Встановіть її командою %1, і вікно підключиться, щойно вона запрацює.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>Служба YaltoVPNService не встановлена, тому VPN вимкнено і ваш трафік не захищено. Установіть YaltoVPN знову: служба входить до його складу, і вікно підключиться, щойно вона запрацює.</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>Служба зупинилася, коли ви були під&apos;єднані. Ваш трафік заблоковано, а не надіслано без захисту, доки служба не повернеться: тоді вона під&apos;єднається знову, або ви зможете від&apos;єднатися. Очікування повернення служби...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>Служба YaltoVPNService не запущена. Ваш трафік лишається заблокованим, а не надісланим без захисту, доки вона не повернеться: тоді вона під&apos;єднається знову, або ви зможете від&apos;єднатися. Запустіть її командою %1, і вікно під&apos;єднається, щойно вона відповість.</translation>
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
        <translation>Звіт про помилку</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>Надсилання...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>СКАСУВАТИ</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Версія %1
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
        <translation>Звіт про помилку</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>НАЗАД</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Версія %1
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
        <translation>Звіт про помилку</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>Ваш e-mail</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>Опишіть докладно проблему, з якою ви зіткнулися: що ви робили і що сталося.</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>Натисніть, щоб додати зображення</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>НАДІСЛАТИ</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Версія %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>Очистити</translation>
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
        <translation>Так</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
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
        <translation>VPN нового покоління,
 стійкий до квантових атак</translation>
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
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Звіт про помилку</translation>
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
        <translation>Стан підключення:</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>Підключитися до AP-0</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>З&apos;єднання встановлено</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>IP запитано</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>Віртуальний мережевий інтерфейс</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Завантаження</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Вивантаження</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Швидкість завантаження</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Мбіт/с</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Отримано байтів</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Отримано пакетів</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Час підключення</translation>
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
        <translation>Відключено</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Підключення...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Підключено до %1</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Відключення...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>Зміна сервера...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>Перепідключення до %1...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Швидкість вивантаження</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Швидкість завантаження</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>Надіслано байтів</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Отримано байтів</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>Надіслано пакетів</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Отримано пакетів</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>З&apos;єднання з %1 втрачено. Очікування наступної спроби...</translation>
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
    <message>
        <source>Terms of use</source>
        <translation>Умови використання</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Політика конфіденційності</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Звіт про помилку</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>Відключитися</translation>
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
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Звіт про помилку</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Умови використання</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Політика конфіденційності</translation>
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
        <translation>Показати пароль</translation>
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
        <translation>Назад до входу</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Забули пароль?</translation>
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
        <translation>Надіслати лист</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>Перевірте пошту</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Підключення...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>Посилання для скидання пароля надіслано на ваш e-mail.</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>Введіть правильний e-mail</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>Не вдалося зв&apos;язатися із сервером. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>Щось пішло не так. Спробуйте пізніше.</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>Облікового запису з такою адресою e-mail немає.</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>Не вдалося надіслати лист.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>Введіть вашу адресу e-mail.&lt;br&gt;Ми надішлемо вам лист, щоб&lt;br&gt;скинути пароль.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>Введіть вашу адресу e-mail.&lt;br&gt;Ми надішлемо вам лист, щоб скинути пароль.</translation>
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
        <translation>Політика конфіденційності (зразок тексту)

Це зразок тексту, а не юридичний документ. Він позначає місце, де розміщується політика конфіденційності конкретного розгортання цієї програми. Той, хто поширює програму, замінює його політикою, яка діє для його сервісу.

1. Що надсилає програма
Вашу адресу e-mail і пароль під час входу, вибраний вами вузол, а також звіт про помилку з журналами програми, коли ви його надсилаєте.

2. Що залишається на цьому комп&apos;ютері
Ваші налаштування, збережені дані для входу (у зашифрованому вигляді) і журнали програми.

3. Що бачать вузли
Вузол передає ваш трафік, поки ви до нього підключені. Він бачить адреси, на які йде ваш трафік, як і будь-який постачальник мережевих послуг.

4. Запитання
Запитання щодо цієї політики надсилайте постачальнику, зазначеному на вебсайті вашого розгортання.

Кінець зразка політики конфіденційності.</translation>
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
        <source>Report number: %1</source>
        <translation>Номер звіту: %1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>Помилка. Надішліть
 звіт про помилку ще раз</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Підключитися</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>Відключитися</translation>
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
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>Шифрування заголовків пакетів</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Інформація</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Умови використання</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Політика конфіденційності</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>Версія %1 %2</translation>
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
        <translation>Ласкаво просимо</translation>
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
        <translation>Підключитися</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Забули пароль?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>Немає облікового запису? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Зареєструватися</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>Підключення до сервісу...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Завантаження списку серверів...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>Виберіть сервер і підключіться</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Підключення...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Підключено</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Перепідключення...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Відключення...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>Зміна сервера...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>Введіть e-mail і пароль</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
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
        <translation>Дякуємо</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>Почнімо</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>створіть обліковий запис</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Адреса e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Повторіть пароль</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>Я приймаю </translation>
    </message>
    <message>
        <source> terms </source>
        <translation> умови </translation>
    </message>
    <message>
        <source> and </source>
        <translation> та </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>політику конфіденційності</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Зареєструватися</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>Вже маєте обліковий запис? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Підключення...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>Повторіть пароль</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>Неправильний e-mail</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>Придумайте унікальний пароль</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>Паролі мають збігатися</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>Я приймаю умови %1</translation>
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
        <translation>Підключення до сервісу...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>Версія %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Завантаження списку серверів...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>Спробувати зараз</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>Швидкість завантаження</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Отримано байтів</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Отримано пакетів</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Час підключення</translation>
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
        <translation>Вхід виконано:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>Час роботи:</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>Швидкість завантаження:</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>Швидкість вивантаження:</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>Отримано пакетів:</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>Надіслано пакетів:</translation>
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
        <translation>Швидкість завантаження</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Мбіт/с</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Отримано байтів</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Отримано пакетів</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Час підключення</translation>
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
        <translation>Швидкість вивантаження</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>Надіслано байтів</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>Надіслано пакетів</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Час підключення</translation>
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
        <translation>Завантаження</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Вивантаження</translation>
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
        <translation>&lt;h3&gt;Умови використання (зразок тексту)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;Це зразок тексту, а не юридичний документ.&lt;/b&gt; Він позначає місце, де розміщуються умови використання конкретного розгортання цієї програми. Той, хто поширює програму, замінює його умовами, які діють для його сервісу.&lt;/p&gt;
&lt;h3&gt;1. Сервіс&lt;/h3&gt;
&lt;p&gt;Програма підключає цей комп&apos;ютер до вузла віртуальної приватної мережі, який користувач вибирає зі списку, що його публікує постачальник.&lt;/p&gt;
&lt;p&gt;Постачальник може будь-коли додавати, переносити або прибирати вузли. Програма показує список, який постачальник надіслав останнім.&lt;/p&gt;
&lt;h3&gt;2. Ваш обліковий запис&lt;/h3&gt;
&lt;p&gt;Ви входите з адресою e-mail і паролем свого облікового запису. Нікому не повідомляйте пароль: ви відповідаєте за все, що робиться з вашим обліковим записом.&lt;/p&gt;
&lt;p&gt;Якщо ви забули пароль, програма відкриє сторінку постачальника для його скидання.&lt;/p&gt;
&lt;h3&gt;3. Сумлінне використання&lt;/h3&gt;
&lt;p&gt;Не використовуйте сервіс, щоб порушувати закон, шкодити іншим або порушувати роботу мережі та її вузлів.&lt;/p&gt;
&lt;p&gt;Постачальник може обмежити або закрити обліковий запис, який використовується всупереч цим умовам.&lt;/p&gt;
&lt;h3&gt;4. Доступність&lt;/h3&gt;
&lt;p&gt;Сервіс надається «як є». Вузол може працювати повільно, бути зайнятим або недоступним; тоді програма повідомить вам про це, і ви зможете вибрати інший вузол.&lt;/p&gt;
&lt;h3&gt;5. Звіти про помилки&lt;/h3&gt;
&lt;p&gt;Коли ви надсилаєте звіт про помилку, введений вами текст і журнали програми передаються постачальнику, щоб можна було знайти проблему. Журнали ніколи не містять вашого пароля.&lt;/p&gt;
&lt;h3&gt;6. Зміна умов&lt;/h3&gt;
&lt;p&gt;Постачальник може змінювати ці умови. Для версії програми, якою ви користуєтеся, діють ті умови, які вона показує.&lt;/p&gt;
&lt;h3&gt;7. Контакти&lt;/h3&gt;
&lt;p&gt;Запитання щодо цих умов надсилайте постачальнику, зазначеному на вебсайті вашого розгортання.&lt;/p&gt;
&lt;p&gt;Кінець зразка умов використання.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>TiB</source>
        <translation>ТіБ</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>ГіБ</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>МіБ</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>КіБ</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>байт</translation>
    </message>
    <message>
        <source>bit/s</source>
        <translation>біт/с</translation>
    </message>
    <message>
        <source>Gbit/s</source>
        <translation>Гбіт/с</translation>
    </message>
    <message>
        <source>Mbit/s</source>
        <translation>Мбіт/с</translation>
    </message>
    <message>
        <source>kbit/s</source>
        <translation>кбіт/с</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>Сервер недоступний. Спробуйте інший або повторіть пізніше</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>Сервер відмовив у вході: перевірте пароль. VPN вимкнено, і ваш трафік не захищено.</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>Сервер не знає цієї адреси електронної пошти: перевірте її. VPN вимкнено, і ваш трафік не захищено.</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>Керівний сервер недоступний, тому зараз не можна під&apos;єднатися до жодного сервера. Спробуйте ще раз за кілька хвилин.</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>Керівний сервер не відповів на вхід. Перевірте під&apos;єднання до інтернету та спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>Керівний сервер зараз не може прийняти вхід. Спробуйте ще раз за кілька хвилин.</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>На цьому CDB немає доступних серверів. Спробуйте інший...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>Не вдалося створити обліковий запис. Спробуйте ще раз.</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>Сервер не знайдено. Перевірте підключення до інтернету і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>Сервер зараз не приймає підключень. Спробуйте ще раз за кілька хвилин.</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>Сервер закрив з&apos;єднання. Спробуйте ще раз за кілька хвилин.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>Сервер не відповів вчасно. Перевірте підключення до інтернету і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>Не вдалося встановити захищене з&apos;єднання із сервером. Перевірте дату й час на комп&apos;ютері та спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>Мережа недоступна. Перевірте підключення до інтернету і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>Не вдалося використати проксі-сервер. Перевірте налаштування проксі і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>Сервер не зміг обробити запит. Спробуйте пізніше.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>Не вдалося зв&apos;язатися із сервером. Перевірте підключення до інтернету і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>Сервер не знайдено. Перевірте підключення до інтернету.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>Сервер зараз не приймає підключень.</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>Сервер закрив з&apos;єднання.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>Сервер не відповів вчасно. Перевірте підключення до інтернету.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>Не вдалося встановити захищене з&apos;єднання із сервером. Перевірте дату й час на комп&apos;ютері.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>Мережа недоступна. Перевірте підключення до інтернету.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>Не вдалося використати проксі-сервер. Перевірте налаштування проксі.</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>Сервер не зміг обробити запит.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>Не вдалося зв&apos;язатися із сервером. Перевірте підключення до інтернету.</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>Доступне оновлення</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>Канал служби зайнятий програмою іншого користувача. Їй нічого не надіслано; очікування справжньої служби.</translation>
    </message>
</context>
</TS>

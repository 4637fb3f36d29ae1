<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BACK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>Please describe the problem you faced: what you did and what happened.</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>Click here to attach an image</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2</source>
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
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug report</source>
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
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainScreenBase</name>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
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
    <message>
        <source>Terms of use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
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
        <source>Report number: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>Disconnect</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished">Connect</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>I agree to the </translation>
    </message>
    <message>
        <source> terms </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>Have an account? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatisticWidgetUploadTab</name>
    <message>
        <source>Upload speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>TiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bit/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gbit/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mbit/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kbit/s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>The server is not available. Choose another one or try again later.</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>No servers are available right now. Try again later.</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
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
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

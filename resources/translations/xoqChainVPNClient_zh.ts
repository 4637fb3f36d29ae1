<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>服务停止时 VPN 连接已断开。您的流量未受保护：请重新连接。</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>控制服务器目前没有提供任何服务器。</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>无法加载服务器列表。%1 窗口将在 %2 秒后自动重试。</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>正在连接服务...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>服务已停止，VPN 也随之关闭：您的流量未受保护。正在等待服务恢复...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>服务 YaltoVPNService 未运行，因此 VPN 已关闭，您的流量未受保护。请使用命令 %1 启动它，服务一响应，窗口就会连接。</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>服务 YaltoVPNService 未安装，因此 VPN 已关闭，您的流量未受保护。请使用命令 %1 安装它，服务一运行，窗口就会连接。</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>服务 YaltoVPNService 未安装，因此 VPN 已关闭，您的流量未受保护。请重新安装 YaltoVPN：服务随之安装，服务一运行，窗口就会连接。</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>服务在您连接期间停止了。在服务恢复之前，您的流量被阻断，而不会在无保护的情况下发送：服务恢复后会重新连接，您也可以断开连接。正在等待服务恢复...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>YaltoVPNService 服务未运行。在它恢复之前，您的流量保持阻断，而不会在无保护的情况下发送：恢复后会重新连接，您也可以断开连接。请用命令 %1 启动它，它一响应窗口就会连接。</translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>错误报告</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>正在发送...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>版本 %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>错误报告</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>版本 %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>错误报告</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>您的邮箱</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>请详细描述您遇到的问题：您做了哪些操作，发生了什么。</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>点击此处附加图片</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>版本 %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation>抗量子攻击的
 新一代 VPN</translation>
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
        <translation>窗体</translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation>已授权</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>数据流已建立</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>网络设置已应用</translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>隐私政策</translation>
    </message>
</context>
<context>
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>错误报告</translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation>连接状态：</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>连接到 AP-0</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>连接已建立</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>已请求 IP</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>虚拟网络接口</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>下载速度</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>已接收字节</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>已接收数据包</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>连接时长</translation>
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
        <translation>已断开</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>已连接到 %1</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>正在断开...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>正在切换服务器...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>正在重新连接到 %1...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>上传速度</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>下载速度</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>已发送字节</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>已接收字节</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>已发送数据包</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>已接收数据包</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>与 %1 的连接已断开。正在等待再次尝试...</translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>使用条款</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>错误报告</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>错误报告</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>使用条款</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation>返回登录</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>您的邮箱</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>发送邮件</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>请查收邮件</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>重置密码的链接已发送到您的邮箱。</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>请输入有效的邮箱地址</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>无法连接到服务器，请重试。</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>出了点问题，请稍后重试。</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>没有使用该邮箱地址的账户。</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>邮件发送失败。</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>请输入您的电子邮件地址。&lt;br&gt;我们将向您发送一封邮件，&lt;br&gt;用于重置密码。</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>请输入您的电子邮件地址。&lt;br&gt;我们将向您发送一封用于重置密码的邮件。</translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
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
        <translation>隐私政策（示例文本）

这是一段示例文本，并非法律文件。它标出本程序某一部署的隐私政策应放置的位置。分发本程序的一方会将其替换为适用于其服务的隐私政策。

1. 程序发送的内容
登录时您的邮箱地址和密码、您选择的节点，以及您发送错误报告时附带程序日志的错误报告。

2. 保留在本机上的内容
您的设置、已保存的登录信息（已加密）和程序日志。

3. 节点能看到的内容
在您连接到某个节点期间，该节点会转发您的流量。与任何网络服务提供商一样，它能看到您的流量所前往的地址。

4. 疑问
有关本政策的疑问，请联系您所用部署的网站上列明的服务提供商。

示例隐私政策到此结束。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>错误报告已
 成功发送</translation>
    </message>
    <message>
        <source>Report number: %1</source>
        <translation>报告编号：%1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>出错了。请重新发送
 错误报告</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>断开连接</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>加密数据包头</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>使用条款</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>版本 %1 %2</translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>欢迎</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>还没有账户？</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>正在连接服务...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>正在加载服务器列表...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>选择服务器并连接</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>正在重新连接...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>正在断开...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>正在切换服务器...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>请输入邮箱和密码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation>谢谢</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>开始使用</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>创建账户</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>邮箱地址</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>再次输入密码</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>我同意</translation>
    </message>
    <message>
        <source> terms </source>
        <translation> 条款 </translation>
    </message>
    <message>
        <source> and </source>
        <translation> 和 </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>已有账户？</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>再次输入密码</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>邮箱地址无效</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>请设置一个独特的密码</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>两次输入的密码必须一致</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>我同意 %1 的条款</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>正在连接服务...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>版本 %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>正在加载服务器列表...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>立即重试</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>下载速度</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>已接收字节</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>已接收数据包</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>连接时长</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation>登录时间：</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>运行时长：</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>下载速度：</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>上传速度：</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>已接收数据包：</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>已发送数据包：</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation>下载速度</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>已接收字节</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>已接收数据包</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>连接时长</translation>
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
        <translation>上传速度</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>已发送字节</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>已发送数据包</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>连接时长</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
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
        <translation>&lt;h3&gt;使用条款（示例文本）&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;这是一段示例文本，并非法律文件。&lt;/b&gt;它标出本程序某一部署的使用条款应放置的位置。分发本程序的一方会将其替换为适用于其服务的条款。&lt;/p&gt;
&lt;h3&gt;1. 服务&lt;/h3&gt;
&lt;p&gt;本程序将这台计算机连接到一个虚拟专用网络节点，该节点由用户从服务提供商发布的列表中选择。&lt;/p&gt;
&lt;p&gt;服务提供商可随时添加、迁移或撤下节点。程序显示的列表是服务提供商最近一次发送的列表。&lt;/p&gt;
&lt;h3&gt;2. 您的账户&lt;/h3&gt;
&lt;p&gt;您使用账户的邮箱地址和密码登录。请妥善保管密码；您需对使用您账户进行的一切操作负责。&lt;/p&gt;
&lt;p&gt;如果您忘记了密码，程序会引导您前往服务提供商的密码重置页面。&lt;/p&gt;
&lt;h3&gt;3. 合理使用&lt;/h3&gt;
&lt;p&gt;请勿利用本服务违反法律、伤害他人或干扰网络及其节点。&lt;/p&gt;
&lt;p&gt;对于违反本条款使用的账户，服务提供商可予以限制或终止。&lt;/p&gt;
&lt;h3&gt;4. 可用性&lt;/h3&gt;
&lt;p&gt;本服务按现状提供。节点可能速度较慢、繁忙或无法访问；此时程序会提示您，您可以选择其他节点。&lt;/p&gt;
&lt;h3&gt;5. 错误报告&lt;/h3&gt;
&lt;p&gt;当您发送错误报告时，您输入的文字和程序日志会发送给服务提供商，以便查明问题。日志中绝不包含您的密码。&lt;/p&gt;
&lt;h3&gt;6. 条款的变更&lt;/h3&gt;
&lt;p&gt;服务提供商可修改本条款。适用于您所用程序版本的，是该版本所显示的条款。&lt;/p&gt;
&lt;h3&gt;7. 联系方式&lt;/h3&gt;
&lt;p&gt;有关本条款的疑问，请联系您所用部署的网站上列明的服务提供商。&lt;/p&gt;
&lt;p&gt;示例使用条款到此结束。&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>TiB</source>
        <translation>TiB</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>GiB</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>MiB</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>KiB</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <source>bit/s</source>
        <translation>bit/s</translation>
    </message>
    <message>
        <source>Gbit/s</source>
        <translation>Gbit/s</translation>
    </message>
    <message>
        <source>Mbit/s</source>
        <translation>Mbit/s</translation>
    </message>
    <message>
        <source>kbit/s</source>
        <translation>kbit/s</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>服务器不可用。请尝试其他服务器或稍后重试</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>服务器拒绝了登录：请检查您的密码。VPN 已关闭，您的流量未受保护。</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>服务器不认识此电子邮件地址：请检查。VPN 已关闭，您的流量未受保护。</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>无法连接控制服务器，因此目前无法连接任何服务器。请几分钟后再试。</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>控制服务器未响应登录请求。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>控制服务器暂时无法处理登录。请几分钟后再试。</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>此 CDB 上没有可用的服务器。请尝试其他 CDB...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>无法创建账户，请重试。</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>找不到服务器。请检查您的网络连接后重试。</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>服务器暂时不接受连接。请过几分钟再试。</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>服务器关闭了连接。请过几分钟再试。</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>服务器未及时响应。请检查您的网络连接后重试。</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>无法与服务器建立安全连接。请检查电脑的日期和时间，然后重试。</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>您的网络不可用。请检查您的网络连接后重试。</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>无法使用代理服务器。请检查代理设置后重试。</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>服务器无法处理该请求。请稍后重试。</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>无法连接到服务器。请检查您的网络连接后重试。</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>找不到服务器。请检查您的网络连接。</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>服务器暂时不接受连接。</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>服务器关闭了连接。</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>服务器未及时响应。请检查您的网络连接。</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>无法与服务器建立安全连接。请检查电脑的日期和时间。</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>您的网络不可用。请检查您的网络连接。</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>无法使用代理服务器。请检查代理设置。</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>服务器无法处理该请求。</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>无法连接到服务器。请检查您的网络连接。</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>有新版本可用</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>服务的通道被其他用户的程序占用。未向其发送任何内容；正在等待真正的服务。</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>서비스가 중지되면서 VPN 연결이 끊어졌습니다. 트래픽이 보호되지 않습니다: 다시 연결하세요.</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>지금은 제어 서버가 제공하는 서버가 없습니다.</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>서버 목록을 불러오지 못했습니다. %1 %2초 후에 창이 자동으로 다시 시도합니다.</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>서비스에 연결 중...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>서비스가 중지되어 VPN도 꺼졌습니다: 트래픽이 보호되지 않습니다. 서비스가 돌아오기를 기다리는 중...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>YaltoVPNService 서비스가 실행되고 있지 않아 VPN이 꺼져 있으며 트래픽이 보호되지 않습니다. %1 명령으로 서비스를 시작하면 응답하는 즉시 창이 연결됩니다.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>YaltoVPNService 서비스가 설치되어 있지 않아 VPN이 꺼져 있으며 트래픽이 보호되지 않습니다. %1 명령으로 서비스를 설치하면 실행되는 즉시 창이 연결됩니다.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>YaltoVPNService 서비스가 설치되어 있지 않아 VPN이 꺼져 있으며 트래픽이 보호되지 않습니다. YaltoVPN을 다시 설치하세요: 서비스가 함께 설치되며 실행되는 즉시 창이 연결됩니다.</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>연결된 동안 서비스가 중지되었습니다. 서비스가 돌아올 때까지 트래픽은 보호 없이 전송되지 않고 차단됩니다. 서비스가 돌아오면 다시 연결되며, 연결을 끊을 수도 있습니다. 서비스가 돌아오기를 기다리는 중...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>YaltoVPNService 서비스가 실행되고 있지 않습니다. 서비스가 돌아올 때까지 트래픽은 보호 없이 전송되지 않고 차단된 상태로 유지됩니다. 돌아오면 다시 연결되며, 연결을 끊을 수도 있습니다. %1 명령으로 시작하면 응답하는 즉시 창이 연결됩니다.</translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>버그 신고</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>보내는 중...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>버전 %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>버그 신고</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>버전 %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>버그 신고</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>이메일 주소</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>겪으신 문제를 자세히 알려 주세요. 어떤 작업을 했고 어떤 일이 일어났나요?</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>여기를 눌러 이미지 첨부</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>보내기</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>버전 %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>지우기</translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation>양자 내성을 갖춘
 차세대 VPN</translation>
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
        <translation>폼</translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation>인증됨</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>스트림 설정됨</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>네트워크 설정 적용됨</translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
</context>
<context>
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>오류 보고</translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation>연결 상태:</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>AP-0에 연결</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>연결 설정됨</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>IP 요청됨</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>가상 네트워크 인터페이스</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>업로드</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>다운로드 속도</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>받은 바이트</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>받은 패킷</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>연결 시간</translation>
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
        <translation>연결 끊김</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>%1에 연결됨</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>연결 해제 중...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>서버 변경 중...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>%1에 다시 연결하는 중...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>업로드 속도</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>다운로드 속도</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>보낸 바이트</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>받은 바이트</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>보낸 패킷</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>받은 패킷</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>%1에 대한 연결이 끊어졌습니다. 다시 시도하기를 기다리는 중...</translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>이용 약관</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>버그 신고</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>연결 끊기</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>버그 신고</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>이용약관</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation>비밀번호 표시</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation>로그인으로 돌아가기</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>비밀번호를 잊으셨나요?</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>이메일 주소</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>이메일 보내기</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>이메일을 확인하세요</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>비밀번호 재설정 링크를 이메일로 보냈습니다.</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>올바른 이메일을 입력하세요</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>서버에 연결할 수 없습니다. 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>문제가 발생했습니다. 나중에 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>이 이메일 주소로 등록된 계정이 없습니다.</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>이메일을 보낼 수 없습니다.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>이메일 주소를 입력해 주세요.&lt;br&gt;비밀번호를 재설정할 수 있는&lt;br&gt;이메일을 보내 드립니다.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>이메일 주소를 입력해 주세요.&lt;br&gt;비밀번호를 재설정할 수 있는 이메일을 보내 드립니다.</translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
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
        <translation>개인정보 처리방침 (예시 문구)

이 글은 예시 문구이며 법적 문서가 아닙니다. 이 프로그램의 각 배포판에 적용되는 개인정보 처리방침이 들어갈 자리를 표시합니다. 프로그램을 배포하는 쪽에서 자신의 서비스에 적용되는 방침으로 바꿔 넣습니다.

1. 프로그램이 보내는 정보
로그인할 때의 이메일 주소와 비밀번호, 선택한 노드, 그리고 버그 신고를 보낼 때 함께 보내는 프로그램 로그입니다.

2. 이 컴퓨터에 남는 정보
설정, 저장된 로그인 정보(암호화됨), 프로그램 로그입니다.

3. 노드가 보는 정보
노드에 연결되어 있는 동안 노드가 트래픽을 전달합니다. 다른 네트워크 사업자와 마찬가지로, 노드는 트래픽이 향하는 주소를 볼 수 있습니다.

4. 문의
이 방침에 관한 문의는 사용 중인 배포판의 웹사이트에 안내된 제공자에게 보내 주세요.

예시 개인정보 처리방침은 여기까지입니다.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>버그 신고를
 보냈습니다</translation>
    </message>
    <message>
        <source>Report number: %1</source>
        <translation>보고서 번호: %1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>오류가 발생했습니다.
 버그 신고를 다시 보내 주세요</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>연결 끊기</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>패킷 헤더 암호화</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>이용약관</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>버전 %1 %2</translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>환영합니다</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>이메일</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>비밀번호를 잊으셨나요?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>계정이 없으신가요? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>가입하기</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>서비스에 연결 중...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>서버 목록을 불러오는 중...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>서버를 선택하고 연결하세요</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>연결됨</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>다시 연결 중...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>연결 해제 중...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>서버 변경 중...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>이메일과 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation>감사합니다</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>시작하기</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>계정 만들기</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>이메일 주소</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>비밀번호 확인</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>동의합니다: </translation>
    </message>
    <message>
        <source> terms </source>
        <translation> 이용약관 </translation>
    </message>
    <message>
        <source> and </source>
        <translation> 및 </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>가입하기</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>계정이 있으신가요? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>이메일</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>비밀번호 확인</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>유효하지 않은 이메일</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>다른 곳에서 쓰지 않는 비밀번호를 정하세요</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>비밀번호가 일치해야 합니다</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>%1 이용약관에 동의합니다</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>서비스에 연결 중...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>버전 %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>서버 목록을 불러오는 중...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>지금 다시 시도</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>다운로드 속도</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>받은 바이트</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>받은 패킷</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>연결 시간</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation>로그인 시각:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>가동 시간:</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>다운로드 속도:</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>업로드 속도:</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>받은 패킷:</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>보낸 패킷:</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation>다운로드 속도</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>받은 바이트</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>받은 패킷</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>연결 시간</translation>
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
        <translation>업로드 속도</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>보낸 바이트</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>보낸 패킷</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>연결 시간</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>업로드</translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation>폼</translation>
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
        <translation>&lt;h3&gt;이용약관 (예시 문구)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;이 글은 예시 문구이며 법적 문서가 아닙니다.&lt;/b&gt; 이 프로그램의 각 배포판에 적용되는 이용약관이 들어갈 자리를 표시합니다. 프로그램을 배포하는 쪽에서 자신의 서비스에 적용되는 약관으로 바꿔 넣습니다.&lt;/p&gt;
&lt;h3&gt;1. 서비스&lt;/h3&gt;
&lt;p&gt;이 프로그램은 제공자가 게시한 목록에서 사용자가 고른 가상 사설망 노드에 이 컴퓨터를 연결합니다.&lt;/p&gt;
&lt;p&gt;제공자는 언제든지 노드를 추가하거나 옮기거나 철수할 수 있습니다. 프로그램에 표시되는 목록은 제공자가 마지막으로 보낸 목록입니다.&lt;/p&gt;
&lt;h3&gt;2. 계정&lt;/h3&gt;
&lt;p&gt;계정의 이메일 주소와 비밀번호로 로그인합니다. 비밀번호는 다른 사람에게 알리지 마세요. 계정으로 이루어지는 일에 대한 책임은 사용자에게 있습니다.&lt;/p&gt;
&lt;p&gt;비밀번호를 잊은 경우 프로그램이 제공자의 비밀번호 재설정 페이지로 안내합니다.&lt;/p&gt;
&lt;h3&gt;3. 올바른 이용&lt;/h3&gt;
&lt;p&gt;법을 어기거나, 다른 사람에게 피해를 주거나, 네트워크나 노드를 방해하는 데 서비스를 이용하지 마세요.&lt;/p&gt;
&lt;p&gt;제공자는 이 약관에 어긋나게 이용되는 계정을 제한하거나 해지할 수 있습니다.&lt;/p&gt;
&lt;h3&gt;4. 가용성&lt;/h3&gt;
&lt;p&gt;서비스는 있는 그대로 제공됩니다. 노드가 느리거나 혼잡하거나 연결되지 않을 수 있으며, 이때 프로그램이 이를 알려 주므로 다른 노드를 선택할 수 있습니다.&lt;/p&gt;
&lt;h3&gt;5. 버그 신고&lt;/h3&gt;
&lt;p&gt;버그 신고를 보내면 입력한 내용과 프로그램 로그가 문제 파악을 위해 제공자에게 전달됩니다. 로그에는 비밀번호가 절대 포함되지 않습니다.&lt;/p&gt;
&lt;h3&gt;6. 약관 변경&lt;/h3&gt;
&lt;p&gt;제공자는 이 약관을 변경할 수 있습니다. 사용 중인 프로그램 버전에 적용되는 약관은 그 버전에 표시되는 약관입니다.&lt;/p&gt;
&lt;h3&gt;7. 문의&lt;/h3&gt;
&lt;p&gt;이 약관에 관한 문의는 사용 중인 배포판의 웹사이트에 안내된 제공자에게 보내 주세요.&lt;/p&gt;
&lt;p&gt;예시 이용약관은 여기까지입니다.&lt;/p&gt;</translation>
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
        <translation>바이트</translation>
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
        <translation>서버를 사용할 수 없습니다. 다른 서버를 선택하거나 나중에 다시 시도해 주세요</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>서버가 로그인을 거부했습니다: 비밀번호를 확인하세요. VPN이 꺼져 있으며 트래픽이 보호되지 않습니다.</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>서버가 이 이메일 주소를 알지 못합니다: 주소를 확인하세요. VPN이 꺼져 있으며 트래픽이 보호되지 않습니다.</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>제어 서버에 연결할 수 없어 지금은 어떤 서버에도 연결할 수 없습니다. 몇 분 후에 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>제어 서버가 로그인에 응답하지 않았습니다. 인터넷 연결을 확인하고 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>제어 서버가 지금은 로그인을 처리할 수 없습니다. 몇 분 후에 다시 시도하세요.</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>이 CDB에는 사용 가능한 서버가 없습니다. 다른 CDB를 시도해 보세요...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>계정을 만들 수 없습니다. 다시 시도해 주세요.</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>서버를 찾을 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>지금은 서버가 연결을 받지 않습니다. 몇 분 후에 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>서버가 연결을 끊었습니다. 몇 분 후에 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>서버가 제시간에 응답하지 않았습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>서버와 보안 연결을 만들 수 없습니다. 컴퓨터의 날짜와 시간을 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>네트워크를 사용할 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>프록시 서버를 사용할 수 없습니다. 프록시 설정을 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>서버가 요청을 처리하지 못했습니다. 나중에 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>서버에 연결할 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>서버를 찾을 수 없습니다. 인터넷 연결을 확인해 주세요.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>지금은 서버가 연결을 받지 않습니다.</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>서버가 연결을 끊었습니다.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>서버가 제시간에 응답하지 않았습니다. 인터넷 연결을 확인해 주세요.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>서버와 보안 연결을 만들 수 없습니다. 컴퓨터의 날짜와 시간을 확인해 주세요.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>네트워크를 사용할 수 없습니다. 인터넷 연결을 확인해 주세요.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>프록시 서버를 사용할 수 없습니다. 프록시 설정을 확인해 주세요.</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>서버가 요청을 처리하지 못했습니다.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>서버에 연결할 수 없습니다. 인터넷 연결을 확인해 주세요.</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>새 업데이트가 있습니다</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>서비스 채널을 다른 사용자의 프로그램이 점유하고 있습니다. 아무것도 보내지 않았습니다. 실제 서비스를 기다리는 중입니다.</translation>
    </message>
</context>
</TS>

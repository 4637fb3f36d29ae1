<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th_TH">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>เชื่อมต่อ</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>การเชื่อมต่อ VPN สิ้นสุดลงเมื่อบริการหยุดทำงาน การรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน: โปรดเชื่อมต่ออีกครั้ง</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>ขณะนี้เซิร์ฟเวอร์ควบคุมไม่มีเซิร์ฟเวอร์ให้เลือก</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>โหลดรายการเซิร์ฟเวอร์ไม่ได้ %1 หน้าต่างจะลองอีกครั้งเองใน %2 วินาที</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>กำลังเชื่อมต่อกับบริการ...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>บริการหยุดทำงานแล้ว และ VPN ก็หยุดไปด้วย: การรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน กำลังรอให้บริการกลับมา...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>บริการ YaltoVPNService ไม่ได้ทำงานอยู่ VPN จึงปิดอยู่และการรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน เริ่มบริการด้วยคำสั่ง %1 แล้วหน้าต่างจะเชื่อมต่อทันทีที่บริการตอบกลับ</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>บริการ YaltoVPNService ยังไม่ได้ติดตั้ง VPN จึงปิดอยู่และการรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน ติดตั้งบริการด้วยคำสั่ง %1 แล้วหน้าต่างจะเชื่อมต่อทันทีที่บริการทำงาน</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>บริการ YaltoVPNService ยังไม่ได้ติดตั้ง VPN จึงปิดอยู่และการรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน ติดตั้ง YaltoVPN ใหม่อีกครั้ง: บริการจะติดตั้งมาด้วย แล้วหน้าต่างจะเชื่อมต่อทันทีที่บริการทำงาน</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>บริการหยุดทำงานขณะที่คุณเชื่อมต่ออยู่ ทราฟฟิกของคุณถูกบล็อก ไม่ได้ส่งออกไปโดยไม่มีการป้องกัน จนกว่าบริการจะกลับมา เมื่อนั้นจะเชื่อมต่ออีกครั้ง หรือคุณสามารถตัดการเชื่อมต่อได้ กำลังรอให้บริการกลับมา...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>บริการ YaltoVPNService ไม่ได้ทำงาน ทราฟฟิกของคุณยังคงถูกบล็อก ไม่ได้ส่งออกไปโดยไม่มีการป้องกัน จนกว่าบริการจะกลับมา เมื่อนั้นจะเชื่อมต่ออีกครั้ง หรือคุณสามารถตัดการเชื่อมต่อได้ เริ่มบริการด้วยคำสั่ง %1 แล้วหน้าต่างจะเชื่อมต่อทันทีที่บริการตอบ</translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>รายงานข้อผิดพลาด</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>กำลังส่ง...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>เวอร์ชัน %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>รายงานข้อผิดพลาด</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>ย้อนกลับ</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>เวอร์ชัน %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>รายงานข้อผิดพลาด</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>อีเมลของคุณ</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>โปรดอธิบายรายละเอียดของปัญหาที่คุณพบ: คุณทำอะไรไปบ้างและเกิดอะไรขึ้น</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>คลิกที่นี่เพื่อแนบรูปภาพ</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>ส่ง</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>เวอร์ชัน %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>ล้าง</translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>ใช่</translation>
    </message>
    <message>
        <source>No</source>
        <translation>ไม่ใช่</translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation>VPN ยุคใหม่
 ที่ทนทานต่อการโจมตีด้วยควอนตัม</translation>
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
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation>ได้รับอนุญาตแล้ว</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>สร้างสตรีมแล้ว</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>ใช้การตั้งค่าเครือข่ายแล้ว</translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>นโยบายความเป็นส่วนตัว</translation>
    </message>
</context>
<context>
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>รายงานข้อผิดพลาด</translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation>สถานะการเชื่อมต่อ:</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>เชื่อมต่อกับ AP-0</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>เชื่อมต่อสำเร็จแล้ว</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>ขอ IP แล้ว</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>อินเทอร์เฟซเครือข่ายเสมือน</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ดาวน์โหลด</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>อัปโหลด</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>ความเร็วดาวน์โหลด</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>ไบต์ที่ได้รับ</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>แพ็กเก็ตที่ได้รับ</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>ระยะเวลาเชื่อมต่อ</translation>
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
        <translation>ตัดการเชื่อมต่อแล้ว</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>กำลังเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>เชื่อมต่อกับ %1 แล้ว</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>กำลังตัดการเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>กำลังเปลี่ยนเซิร์ฟเวอร์...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>กำลังเชื่อมต่อใหม่กับ %1...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>ความเร็วอัปโหลด</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>ความเร็วดาวน์โหลด</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>ไบต์ที่ส่ง</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>ไบต์ที่ได้รับ</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>แพ็กเก็ตที่ส่ง</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>แพ็กเก็ตที่ได้รับ</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>การเชื่อมต่อกับ %1 ขาดหายไป กำลังรอลองอีกครั้ง...</translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation>เข้าสู่ระบบ</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>ข้อกำหนดการใช้งาน</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>นโยบายความเป็นส่วนตัว</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>รายงานข้อผิดพลาด</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>ตัดการเชื่อมต่อ</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation>ย้อนกลับ</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>รายงานข้อผิดพลาด</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>ข้อกำหนดการใช้งาน</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>นโยบายความเป็นส่วนตัว</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>ย้อนกลับ</translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation>แสดงรหัสผ่าน</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation>กลับไปหน้าเข้าสู่ระบบ</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>ลืมรหัสผ่าน?</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>อีเมลของคุณ</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>ส่งอีเมล</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>ตรวจสอบอีเมลของคุณ</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>กำลังเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>ย้อนกลับ</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>ส่งลิงก์สำหรับรีเซ็ตรหัสผ่านไปยังอีเมลของคุณเรียบร้อยแล้ว</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>โปรดป้อนอีเมลที่ถูกต้อง</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>ไม่สามารถติดต่อเซิร์ฟเวอร์ได้ โปรดลองอีกครั้ง</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>เกิดข้อผิดพลาดบางอย่าง โปรดลองอีกครั้งในภายหลัง</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>ไม่มีบัญชีที่ใช้อีเมลนี้</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>ไม่สามารถส่งอีเมลได้</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>โปรดป้อนอีเมลของคุณ&lt;br&gt;เราจะส่งอีเมลถึงคุณเพื่อ&lt;br&gt;รีเซ็ตรหัสผ่าน</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>โปรดป้อนอีเมลของคุณ&lt;br&gt;เราจะส่งอีเมลถึงคุณเพื่อรีเซ็ตรหัสผ่าน</translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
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
        <translation>นโยบายความเป็นส่วนตัว (ข้อความตัวอย่าง)

นี่คือข้อความตัวอย่าง ไม่ใช่เอกสารทางกฎหมาย ข้อความนี้ระบุตำแหน่งที่ใช้วางนโยบายความเป็นส่วนตัวของการติดตั้งใช้งานโปรแกรมนี้แต่ละแห่ง ผู้ที่เผยแพร่โปรแกรมจะแทนที่ข้อความนี้ด้วยนโยบายที่ใช้กับบริการของตน

1. สิ่งที่โปรแกรมส่งออกไป
ที่อยู่อีเมลและรหัสผ่านของคุณเมื่อคุณเข้าสู่ระบบ โหนดที่คุณเลือก และรายงานข้อผิดพลาดพร้อมบันทึกของโปรแกรมเมื่อคุณส่งรายงาน

2. สิ่งที่เก็บไว้ในคอมพิวเตอร์เครื่องนี้
การตั้งค่าของคุณ ข้อมูลการเข้าสู่ระบบที่บันทึกไว้ (เข้ารหัสแล้ว) และบันทึกของโปรแกรม

3. สิ่งที่โหนดมองเห็น
โหนดจะส่งต่อทราฟฟิกของคุณขณะที่คุณเชื่อมต่ออยู่กับโหนดนั้น โหนดจะเห็นที่อยู่ปลายทางของทราฟฟิกของคุณ เช่นเดียวกับผู้ให้บริการเครือข่ายทั่วไป

4. คำถาม
คำถามเกี่ยวกับนโยบายนี้โปรดส่งถึงผู้ให้บริการที่ระบุไว้บนเว็บไซต์ของการติดตั้งใช้งานของคุณ

สิ้นสุดตัวอย่างนโยบายความเป็นส่วนตัว</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>ส่งรายงานข้อผิดพลาด
 เรียบร้อยแล้ว</translation>
    </message>
    <message>
        <source>Report number: %1</source>
        <translation>หมายเลขรายงาน: %1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>เกิดข้อผิดพลาด โปรดส่ง
 รายงานข้อผิดพลาดอีกครั้ง</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>เชื่อมต่อ</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>ตัดการเชื่อมต่อ</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>ภาษา</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>การเข้ารหัสส่วนหัวของแพ็กเก็ต</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>ข้อมูล</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>ข้อกำหนดการใช้งาน</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>นโยบายความเป็นส่วนตัว</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>เวอร์ชัน %1 %2</translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>ยินดีต้อนรับ</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>รหัสผ่าน</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>เชื่อมต่อ</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>ลืมรหัสผ่าน?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>ยังไม่มีบัญชี? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>สมัครสมาชิก</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>กำลังเชื่อมต่อกับบริการ...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>กำลังโหลดรายการเซิร์ฟเวอร์...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>เลือกเซิร์ฟเวอร์แล้วเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>กำลังเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>เชื่อมต่อแล้ว</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>กำลังเชื่อมต่อใหม่...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>กำลังตัดการเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>กำลังเปลี่ยนเซิร์ฟเวอร์...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>ป้อนอีเมลและรหัสผ่านของคุณ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation>ขอบคุณ</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>เริ่มต้นใช้งาน</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>สร้างบัญชี</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>ที่อยู่อีเมล</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>รหัสผ่าน</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>ป้อนรหัสผ่านอีกครั้ง</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>ฉันยอมรับ </translation>
    </message>
    <message>
        <source> terms </source>
        <translation> ข้อกำหนด </translation>
    </message>
    <message>
        <source> and </source>
        <translation> และ </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>นโยบายความเป็นส่วนตัว</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>สมัครสมาชิก</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>มีบัญชีอยู่แล้ว? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>เข้าสู่ระบบ</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>กำลังเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>ป้อนรหัสผ่านอีกครั้ง</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>อีเมลไม่ถูกต้อง</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>ตั้งรหัสผ่านที่ไม่ซ้ำใคร</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>รหัสผ่านต้องตรงกัน</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>ฉันยอมรับข้อกำหนดของ %1</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>กำลังเชื่อมต่อกับบริการ...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>เวอร์ชัน %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>กำลังโหลดรายการเซิร์ฟเวอร์...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>ลองตอนนี้</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>ความเร็วดาวน์โหลด</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>ไบต์ที่ได้รับ</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>แพ็กเก็ตที่ได้รับ</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>ระยะเวลาเชื่อมต่อ</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation>เข้าสู่ระบบเมื่อ:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>ระยะเวลาทำงาน:</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>ความเร็วดาวน์โหลด:</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>ความเร็วอัปโหลด:</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>แพ็กเก็ตที่ได้รับ:</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>แพ็กเก็ตที่ส่ง:</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation>ความเร็วดาวน์โหลด</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>ไบต์ที่ได้รับ</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>แพ็กเก็ตที่ได้รับ</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>ระยะเวลาเชื่อมต่อ</translation>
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
        <translation>ความเร็วอัปโหลด</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>ไบต์ที่ส่ง</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>แพ็กเก็ตที่ส่ง</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>ระยะเวลาเชื่อมต่อ</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ดาวน์โหลด</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>อัปโหลด</translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation>แบบฟอร์ม</translation>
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
        <translation>&lt;h3&gt;ข้อกำหนดการใช้งาน (ข้อความตัวอย่าง)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;นี่คือข้อความตัวอย่าง ไม่ใช่เอกสารทางกฎหมาย&lt;/b&gt; ข้อความนี้ระบุตำแหน่งที่ใช้วางข้อกำหนดการใช้งานของการติดตั้งใช้งานโปรแกรมนี้แต่ละแห่ง ผู้ที่เผยแพร่โปรแกรมจะแทนที่ข้อความนี้ด้วยข้อกำหนดที่ใช้กับบริการของตน&lt;/p&gt;
&lt;h3&gt;1. บริการ&lt;/h3&gt;
&lt;p&gt;โปรแกรมจะเชื่อมต่อคอมพิวเตอร์เครื่องนี้เข้ากับโหนดเครือข่ายส่วนตัวเสมือนที่ผู้ใช้เลือกจากรายการที่ผู้ให้บริการเผยแพร่&lt;/p&gt;
&lt;p&gt;ผู้ให้บริการอาจเพิ่ม ย้าย หรือถอนโหนดออกได้ทุกเมื่อ รายการที่โปรแกรมแสดงคือรายการล่าสุดที่ผู้ให้บริการส่งมา&lt;/p&gt;
&lt;h3&gt;2. บัญชีของคุณ&lt;/h3&gt;
&lt;p&gt;คุณเข้าสู่ระบบด้วยที่อยู่อีเมลและรหัสผ่านของบัญชีของคุณ โปรดเก็บรหัสผ่านไว้เป็นความลับ คุณต้องรับผิดชอบต่อทุกสิ่งที่กระทำผ่านบัญชีของคุณ&lt;/p&gt;
&lt;p&gt;หากคุณลืมรหัสผ่าน โปรแกรมจะนำคุณไปยังหน้าของผู้ให้บริการสำหรับรีเซ็ตรหัสผ่าน&lt;/p&gt;
&lt;h3&gt;3. การใช้งานอย่างเหมาะสม&lt;/h3&gt;
&lt;p&gt;ห้ามใช้บริการเพื่อกระทำผิดกฎหมาย ก่อให้เกิดความเสียหายแก่ผู้อื่น หรือรบกวนเครือข่ายหรือโหนดของเครือข่าย&lt;/p&gt;
&lt;p&gt;ผู้ให้บริการอาจจำกัดหรือยุติบัญชีที่ถูกใช้งานโดยขัดต่อข้อกำหนดเหล่านี้&lt;/p&gt;
&lt;h3&gt;4. ความพร้อมใช้งาน&lt;/h3&gt;
&lt;p&gt;บริการนี้ให้บริการตามสภาพที่เป็นอยู่ โหนดอาจทำงานช้า ไม่ว่าง หรือเข้าถึงไม่ได้ ในกรณีนั้นโปรแกรมจะแจ้งให้คุณทราบ และคุณสามารถเลือกโหนดอื่นได้&lt;/p&gt;
&lt;h3&gt;5. รายงานข้อผิดพลาด&lt;/h3&gt;
&lt;p&gt;เมื่อคุณส่งรายงานข้อผิดพลาด ข้อความที่คุณพิมพ์และบันทึกของโปรแกรมจะถูกส่งไปยังผู้ให้บริการเพื่อให้สามารถค้นหาปัญหาได้ บันทึกจะไม่มีรหัสผ่านของคุณโดยเด็ดขาด&lt;/p&gt;
&lt;h3&gt;6. การเปลี่ยนแปลงข้อกำหนดเหล่านี้&lt;/h3&gt;
&lt;p&gt;ผู้ให้บริการอาจเปลี่ยนแปลงข้อกำหนดเหล่านี้ได้ ข้อกำหนดที่แสดงในโปรแกรมเวอร์ชันที่คุณใช้อยู่คือข้อกำหนดที่มีผลกับเวอร์ชันนั้น&lt;/p&gt;
&lt;h3&gt;7. ติดต่อ&lt;/h3&gt;
&lt;p&gt;คำถามเกี่ยวกับข้อกำหนดเหล่านี้โปรดส่งถึงผู้ให้บริการที่ระบุไว้บนเว็บไซต์ของการติดตั้งใช้งานของคุณ&lt;/p&gt;
&lt;p&gt;สิ้นสุดตัวอย่างข้อกำหนดการใช้งาน&lt;/p&gt;</translation>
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
        <translation>ไบต์</translation>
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
        <translation>เซิร์ฟเวอร์ไม่พร้อมใช้งาน โปรดลองเซิร์ฟเวอร์อื่นหรือลองใหม่ในภายหลัง</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>เซิร์ฟเวอร์ปฏิเสธการลงชื่อเข้าใช้: ตรวจสอบรหัสผ่านของคุณ VPN ปิดอยู่และการรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>เซิร์ฟเวอร์ไม่รู้จักที่อยู่อีเมลนี้: ตรวจสอบอีกครั้ง VPN ปิดอยู่และการรับส่งข้อมูลของคุณไม่ได้รับการป้องกัน</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>ไม่สามารถติดต่อเซิร์ฟเวอร์ควบคุมได้ จึงยังเชื่อมต่อเซิร์ฟเวอร์ใดไม่ได้ในขณะนี้ โปรดลองอีกครั้งในอีกไม่กี่นาที</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>เซิร์ฟเวอร์ควบคุมไม่ตอบการลงชื่อเข้าใช้ โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>เซิร์ฟเวอร์ควบคุมยังรับการลงชื่อเข้าใช้ไม่ได้ในขณะนี้ โปรดลองอีกครั้งในอีกไม่กี่นาที</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>ไม่มีเซิร์ฟเวอร์ที่พร้อมใช้งานบน CDB นี้ โปรดลอง CDB อื่น...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>ไม่สามารถสร้างบัญชีได้ โปรดลองอีกครั้ง</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>ไม่พบเซิร์ฟเวอร์ โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>ขณะนี้เซิร์ฟเวอร์ไม่รับการเชื่อมต่อ โปรดลองอีกครั้งในอีกสักครู่</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>เซิร์ฟเวอร์ปิดการเชื่อมต่อ โปรดลองอีกครั้งในอีกสักครู่</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>เซิร์ฟเวอร์ไม่ตอบสนองภายในเวลาที่กำหนด โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>ไม่สามารถสร้างการเชื่อมต่อที่ปลอดภัยกับเซิร์ฟเวอร์ได้ โปรดตรวจสอบวันที่และเวลาของคอมพิวเตอร์ แล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>เครือข่ายของคุณไม่พร้อมใช้งาน โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>ไม่สามารถใช้พร็อกซีเซิร์ฟเวอร์ได้ โปรดตรวจสอบการตั้งค่าพร็อกซีแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>เซิร์ฟเวอร์ไม่สามารถดำเนินการตามคำขอได้ โปรดลองอีกครั้งในภายหลัง</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>ไม่สามารถติดต่อเซิร์ฟเวอร์ได้ โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>ไม่พบเซิร์ฟเวอร์ โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ต</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>ขณะนี้เซิร์ฟเวอร์ไม่รับการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>เซิร์ฟเวอร์ปิดการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>เซิร์ฟเวอร์ไม่ตอบสนองภายในเวลาที่กำหนด โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ต</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>ไม่สามารถสร้างการเชื่อมต่อที่ปลอดภัยกับเซิร์ฟเวอร์ได้ โปรดตรวจสอบวันที่และเวลาของคอมพิวเตอร์</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>เครือข่ายของคุณไม่พร้อมใช้งาน โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ต</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>ไม่สามารถใช้พร็อกซีเซิร์ฟเวอร์ได้ โปรดตรวจสอบการตั้งค่าพร็อกซี</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>เซิร์ฟเวอร์ไม่สามารถดำเนินการตามคำขอได้</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>ไม่สามารถติดต่อเซิร์ฟเวอร์ได้ โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ต</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>มีอัปเดตใหม่</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>ช่องทางของบริการถูกโปรแกรมของผู้ใช้อื่นยึดไว้ ไม่ได้ส่งสิ่งใดไปให้ กำลังรอบริการจริง</translation>
    </message>
</context>
</TS>

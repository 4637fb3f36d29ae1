<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="km_KH">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>ភ្ជាប់</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>ការតភ្ជាប់ VPN បានបញ្ចប់នៅពេលសេវាកម្មឈប់។ ចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ៖ សូមភ្ជាប់ម្ដងទៀត។</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>ម៉ាស៊ីនមេគ្រប់គ្រងមិនផ្ដល់ម៉ាស៊ីនមេណាមួយនៅពេលនេះទេ។</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>មិនអាចផ្ទុកបញ្ជីម៉ាស៊ីនមេបានទេ។ %1 បង្អួចនឹងព្យាយាមម្ដងទៀតដោយខ្លួនឯងក្នុងរយៈពេល %2 វិនាទី។</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>កំពុងភ្ជាប់ទៅសេវាកម្ម...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>សេវាកម្មបានឈប់ ហើយ VPN ក៏ឈប់ដែរ៖ ចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ។ កំពុងរង់ចាំសេវាកម្មត្រឡប់មកវិញ...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>សេវាកម្ម YaltoVPNService មិនដំណើរការទេ ដូច្នេះ VPN ត្រូវបានបិទ ហើយចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ។ ចាប់ផ្ដើមវាដោយពាក្យបញ្ជា %1 ហើយបង្អួចនឹងភ្ជាប់ភ្លាមៗនៅពេលវាឆ្លើយតប។</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>សេវាកម្ម YaltoVPNService មិនទាន់បានដំឡើងទេ ដូច្នេះ VPN ត្រូវបានបិទ ហើយចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ។ ដំឡើងវាដោយពាក្យបញ្ជា %1 ហើយបង្អួចនឹងភ្ជាប់ភ្លាមៗនៅពេលវាដំណើរការ។</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>សេវាកម្ម YaltoVPNService មិនទាន់បានដំឡើងទេ ដូច្នេះ VPN ត្រូវបានបិទ ហើយចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ។ សូមដំឡើង YaltoVPN ម្ដងទៀត៖ សេវាកម្មមកជាមួយវា ហើយបង្អួចនឹងភ្ជាប់ភ្លាមៗនៅពេលវាដំណើរការ។</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>សេវាបានឈប់ខណៈពេលដែលអ្នកកំពុងភ្ជាប់។ ចរាចររបស់អ្នកត្រូវបានរារាំង មិនមែនផ្ញើដោយគ្មានការការពារទេ រហូតដល់សេវាត្រឡប់មកវិញ៖ ពេលនោះវានឹងភ្ជាប់ម្តងទៀត ឬអ្នកអាចផ្តាច់។ កំពុងរង់ចាំសេវាត្រឡប់មកវិញ...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>សេវា YaltoVPNService មិនកំពុងដំណើរការទេ។ ចរាចររបស់អ្នកនៅតែត្រូវបានរារាំង មិនមែនផ្ញើដោយគ្មានការការពារទេ រហូតដល់វាត្រឡប់មកវិញ៖ ពេលនោះវានឹងភ្ជាប់ម្តងទៀត ឬអ្នកអាចផ្តាច់។ ចាប់ផ្តើមវាដោយពាក្យបញ្ជា %1 ហើយបង្អួចនឹងភ្ជាប់ភ្លាមៗនៅពេលវាឆ្លើយតប។</translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>របាយការណ៍កំហុស</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>កំពុងផ្ញើ...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>បោះបង់</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>កំណែ %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>របាយការណ៍កំហុស</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>ត្រឡប់ក្រោយ</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>កំណែ %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>របាយការណ៍កំហុស</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>អ៊ីមែលរបស់អ្នក</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>សូមរៀបរាប់លម្អិតអំពីបញ្ហាដែលអ្នកបានជួប៖ តើអ្នកបានធ្វើអ្វីខ្លះ ហើយមានអ្វីកើតឡើង។</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>ចុចទីនេះដើម្បីភ្ជាប់រូបភាព</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>ផ្ញើ</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>កំណែ %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>សម្អាត</translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>បាទ/ចាស</translation>
    </message>
    <message>
        <source>No</source>
        <translation>ទេ</translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation>VPN ជំនាន់ថ្មី
 ដែលធន់នឹងការវាយប្រហារកង់ទិច</translation>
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
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation>បានអនុញ្ញាត</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>បានបង្កើតស្ទ្រីម</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>បានអនុវត្តការកំណត់បណ្ដាញ</translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>គោលការណ៍ឯកជនភាព</translation>
    </message>
</context>
<context>
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>ការកំណត់</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>របាយការណ៍កំហុស</translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation>ស្ថានភាពការតភ្ជាប់៖</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>ភ្ជាប់ទៅ AP-0</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>បានតភ្ជាប់ដោយជោគជ័យ</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>បានស្នើសុំ IP</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>ចំណុចប្រទាក់បណ្ដាញនិម្មិត</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ទាញយក</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>ផ្ទុកឡើង</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>ល្បឿនទាញយក</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>បៃដែលបានទទួល</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានទទួល</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>រយៈពេលតភ្ជាប់</translation>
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
        <translation>បានផ្ដាច់</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>កំពុងភ្ជាប់...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>បានភ្ជាប់ទៅ %1</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>កំពុងផ្ដាច់...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>កំពុងប្ដូរម៉ាស៊ីនមេ...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>កំពុងភ្ជាប់ឡើងវិញទៅ %1...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>ល្បឿនផ្ទុកឡើង</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>ល្បឿនទាញយក</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>បៃដែលបានផ្ញើ</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>បៃដែលបានទទួល</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានផ្ញើ</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានទទួល</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>ការតភ្ជាប់ទៅ %1 បានបាត់បង់។ កំពុងរង់ចាំព្យាយាមម្ដងទៀត...</translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation>ចូល</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ការកំណត់</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>លក្ខខណ្ឌប្រើប្រាស់</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>គោលការណ៍ឯកជនភាព</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>របាយការណ៍កំហុស</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>ផ្ដាច់</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation>ថយក្រោយ</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation>ការកំណត់</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>របាយការណ៍កំហុស</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>លក្ខខណ្ឌប្រើប្រាស់</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>គោលការណ៍ឯកជនភាព</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>ថយក្រោយ</translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation>បង្ហាញពាក្យសម្ងាត់</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation>ត្រឡប់ទៅការចូល</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>ភ្លេចពាក្យសម្ងាត់?</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>អ៊ីមែលរបស់អ្នក</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>ផ្ញើអ៊ីមែល</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>សូមពិនិត្យអ៊ីមែលរបស់អ្នក</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>កំពុងភ្ជាប់...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>ត្រឡប់ក្រោយ</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>តំណសម្រាប់កំណត់ពាក្យសម្ងាត់ឡើងវិញត្រូវបានផ្ញើទៅអ៊ីមែលរបស់អ្នកដោយជោគជ័យ។</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>សូមបញ្ចូលអ៊ីមែលដែលត្រឹមត្រូវ</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>មិនអាចទាក់ទងម៉ាស៊ីនមេបានទេ។ សូមព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>មានបញ្ហាអ្វីមួយកើតឡើង។ សូមព្យាយាមម្ដងទៀតនៅពេលក្រោយ។</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>គ្មានគណនីដែលប្រើអាសយដ្ឋានអ៊ីមែលនេះទេ។</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>មិនអាចផ្ញើអ៊ីមែលបានទេ។</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>សូមបញ្ចូលអាសយដ្ឋានអ៊ីមែលរបស់អ្នក។&lt;br&gt;យើងនឹងផ្ញើអ៊ីមែលមួយទៅអ្នក ដើម្បី&lt;br&gt;កំណត់ពាក្យសម្ងាត់ឡើងវិញ។</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>សូមបញ្ចូលអាសយដ្ឋានអ៊ីមែលរបស់អ្នក។&lt;br&gt;យើងនឹងផ្ញើអ៊ីមែលមួយទៅអ្នក ដើម្បីកំណត់ពាក្យសម្ងាត់ឡើងវិញ។</translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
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
        <translation>គោលការណ៍ឯកជនភាព (អត្ថបទគំរូ)

នេះជាអត្ថបទគំរូ មិនមែនជាឯកសារច្បាប់ទេ។ វាសម្គាល់កន្លែងដែលត្រូវដាក់គោលការណ៍ឯកជនភាពនៃការដាក់ឱ្យប្រើប្រាស់កម្មវិធីនេះនីមួយៗ។ អ្នកដែលចែកចាយកម្មវិធីនេះនឹងជំនួសវាដោយគោលការណ៍ដែលអនុវត្តចំពោះសេវាកម្មរបស់ខ្លួន។

1. អ្វីដែលកម្មវិធីផ្ញើចេញ
អាសយដ្ឋានអ៊ីមែល និងពាក្យសម្ងាត់របស់អ្នកនៅពេលអ្នកចូល ថ្នាំងដែលអ្នកជ្រើសរើស និងរបាយការណ៍កំហុសរួមជាមួយកំណត់ហេតុរបស់កម្មវិធីនៅពេលអ្នកផ្ញើវា។

2. អ្វីដែលនៅលើកុំព្យូទ័រនេះ
ការកំណត់របស់អ្នក ព័ត៌មានចូលដែលបានរក្សាទុក (ដែលបានអ៊ិនគ្រីប) និងកំណត់ហេតុរបស់កម្មវិធី។

3. អ្វីដែលថ្នាំងមើលឃើញ
ថ្នាំងមួយបញ្ជូនចរាចរណ៍របស់អ្នក ខណៈពេលដែលអ្នកភ្ជាប់ទៅវា។ វាមើលឃើញអាសយដ្ឋានដែលចរាចរណ៍របស់អ្នកធ្វើដំណើរទៅ ដូចអ្នកផ្ដល់សេវាបណ្ដាញណាមួយដែរ។

4. សំណួរ
សំណួរអំពីគោលការណ៍នេះ សូមផ្ញើទៅអ្នកផ្ដល់សេវាដែលមានឈ្មោះនៅលើគេហទំព័រនៃការដាក់ឱ្យប្រើប្រាស់របស់អ្នក។

ចប់គោលការណ៍ឯកជនភាពគំរូ។</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>របាយការណ៍កំហុសត្រូវបានផ្ញើ
 ដោយជោគជ័យ</translation>
    </message>
    <message>
        <source>Report number: %1</source>
        <translation>លេខរបាយការណ៍៖ %1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>មានកំហុស។ សូមផ្ញើ
 របាយការណ៍កំហុសម្ដងទៀត</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>ភ្ជាប់</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>ផ្ដាច់</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ការកំណត់</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>ភាសា</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>ការអ៊ិនគ្រីបក្បាលកញ្ចប់ទិន្នន័យ</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>ព័ត៌មាន</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>លក្ខខណ្ឌប្រើប្រាស់</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>គោលការណ៍ឯកជនភាព</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>កំណែ %1 %2</translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>សូមស្វាគមន៍</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>អ៊ីមែល</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>ពាក្យសម្ងាត់</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>ភ្ជាប់</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>ភ្លេចពាក្យសម្ងាត់?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>មិនទាន់មានគណនី? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>ចុះឈ្មោះ</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>កំពុងភ្ជាប់ទៅសេវាកម្ម...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>កំពុងផ្ទុកបញ្ជីម៉ាស៊ីនមេ...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>ជ្រើសរើសម៉ាស៊ីនមេ ហើយភ្ជាប់</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>កំពុងភ្ជាប់...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>បានភ្ជាប់</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>កំពុងភ្ជាប់ឡើងវិញ...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>កំពុងផ្ដាច់...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>កំពុងប្ដូរម៉ាស៊ីនមេ...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>បញ្ចូលអ៊ីមែល និងពាក្យសម្ងាត់របស់អ្នក</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>បោះបង់</translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation>សូមអរគុណ</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>ចាប់ផ្ដើម</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>បង្កើតគណនី</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>អាសយដ្ឋានអ៊ីមែល</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>ពាក្យសម្ងាត់</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>បញ្ចូលពាក្យសម្ងាត់ម្ដងទៀត</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>ខ្ញុំយល់ព្រមនឹង </translation>
    </message>
    <message>
        <source> terms </source>
        <translation> លក្ខខណ្ឌ </translation>
    </message>
    <message>
        <source> and </source>
        <translation> និង </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>គោលការណ៍ឯកជនភាព</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>ចុះឈ្មោះ</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>មានគណនីរួចហើយ? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>ចូល</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>កំពុងភ្ជាប់...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>អ៊ីមែល</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>បញ្ចូលពាក្យសម្ងាត់ម្ដងទៀត</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>អ៊ីមែលមិនត្រឹមត្រូវ</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>សូមជ្រើសរើសពាក្យសម្ងាត់ដែលមិនស្ទួន</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>ពាក្យសម្ងាត់ត្រូវតែដូចគ្នា</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>ខ្ញុំយល់ព្រមនឹងលក្ខខណ្ឌរបស់ %1</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>កំពុងភ្ជាប់ទៅសេវាកម្ម...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>កំណែ %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>កំពុងផ្ទុកបញ្ជីម៉ាស៊ីនមេ...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>ព្យាយាមឥឡូវនេះ</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>ល្បឿនទាញយក</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>បៃដែលបានទទួល</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានទទួល</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>រយៈពេលតភ្ជាប់</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation>បានចូលនៅ៖</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>រយៈពេលដំណើរការ៖</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>ល្បឿនទាញយក៖</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>ល្បឿនផ្ទុកឡើង៖</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានទទួល៖</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានផ្ញើ៖</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation>ល្បឿនទាញយក</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Mbps</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>បៃដែលបានទទួល</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានទទួល</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>រយៈពេលតភ្ជាប់</translation>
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
        <translation>ល្បឿនផ្ទុកឡើង</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>បៃដែលបានផ្ញើ</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>កញ្ចប់ទិន្នន័យដែលបានផ្ញើ</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>រយៈពេលតភ្ជាប់</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ទាញយក</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>ផ្ទុកឡើង</translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation>ទម្រង់</translation>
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
        <translation>&lt;h3&gt;លក្ខខណ្ឌប្រើប្រាស់ (អត្ថបទគំរូ)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;នេះជាអត្ថបទគំរូ មិនមែនជាឯកសារច្បាប់ទេ។&lt;/b&gt; វាសម្គាល់កន្លែងដែលត្រូវដាក់លក្ខខណ្ឌប្រើប្រាស់នៃការដាក់ឱ្យប្រើប្រាស់កម្មវិធីនេះនីមួយៗ។ អ្នកដែលចែកចាយកម្មវិធីនេះនឹងជំនួសវាដោយលក្ខខណ្ឌដែលអនុវត្តចំពោះសេវាកម្មរបស់ខ្លួន។&lt;/p&gt;
&lt;h3&gt;1. សេវាកម្ម&lt;/h3&gt;
&lt;p&gt;កម្មវិធីនេះភ្ជាប់កុំព្យូទ័រនេះទៅថ្នាំងបណ្ដាញឯកជននិម្មិតមួយ ដែលអ្នកប្រើជ្រើសរើសពីបញ្ជីដែលអ្នកផ្ដល់សេវាបានផ្សព្វផ្សាយ។&lt;/p&gt;
&lt;p&gt;អ្នកផ្ដល់សេវាអាចបន្ថែម ផ្លាស់ទី ឬដកថ្នាំងចេញបានគ្រប់ពេល។ បញ្ជីដែលកម្មវិធីបង្ហាញ គឺជាបញ្ជីចុងក្រោយដែលអ្នកផ្ដល់សេវាបានផ្ញើមក។&lt;/p&gt;
&lt;h3&gt;2. គណនីរបស់អ្នក&lt;/h3&gt;
&lt;p&gt;អ្នកចូលដោយប្រើអាសយដ្ឋានអ៊ីមែល និងពាក្យសម្ងាត់នៃគណនីរបស់អ្នក។ សូមរក្សាពាក្យសម្ងាត់ជាការសម្ងាត់ អ្នកទទួលខុសត្រូវចំពោះអ្វីៗទាំងអស់ដែលធ្វើឡើងតាមរយៈគណនីរបស់អ្នក។&lt;/p&gt;
&lt;p&gt;ប្រសិនបើអ្នកភ្លេចពាក្យសម្ងាត់ កម្មវិធីនឹងនាំអ្នកទៅកាន់ទំព័ររបស់អ្នកផ្ដល់សេវា ដើម្បីកំណត់វាឡើងវិញ។&lt;/p&gt;
&lt;h3&gt;3. ការប្រើប្រាស់ត្រឹមត្រូវ&lt;/h3&gt;
&lt;p&gt;កុំប្រើសេវាកម្មនេះដើម្បីល្មើសច្បាប់ ធ្វើឱ្យប៉ះពាល់ដល់អ្នកដទៃ ឬរំខានដល់បណ្ដាញ ឬថ្នាំងរបស់វា។&lt;/p&gt;
&lt;p&gt;អ្នកផ្ដល់សេវាអាចកំណត់ ឬបិទគណនីដែលត្រូវបានប្រើប្រាស់ផ្ទុយនឹងលក្ខខណ្ឌទាំងនេះ។&lt;/p&gt;
&lt;h3&gt;4. ភាពអាចប្រើបាន&lt;/h3&gt;
&lt;p&gt;សេវាកម្មនេះត្រូវបានផ្ដល់ជូនតាមស្ថានភាពដែលវាមាន។ ថ្នាំងមួយអាចយឺត រវល់ ឬមិនអាចទាក់ទងបាន ពេលនោះកម្មវិធីនឹងប្រាប់អ្នក ហើយអ្នកអាចជ្រើសរើសថ្នាំងផ្សេងទៀត។&lt;/p&gt;
&lt;h3&gt;5. របាយការណ៍កំហុស&lt;/h3&gt;
&lt;p&gt;នៅពេលអ្នកផ្ញើរបាយការណ៍កំហុស អត្ថបទដែលអ្នកវាយបញ្ចូល និងកំណត់ហេតុរបស់កម្មវិធីនឹងត្រូវបានផ្ញើទៅអ្នកផ្ដល់សេវា ដើម្បីឱ្យគេអាចរកឃើញបញ្ហា។ កំណត់ហេតុមិនដែលផ្ទុកពាក្យសម្ងាត់របស់អ្នកឡើយ។&lt;/p&gt;
&lt;h3&gt;6. ការផ្លាស់ប្ដូរលក្ខខណ្ឌទាំងនេះ&lt;/h3&gt;
&lt;p&gt;អ្នកផ្ដល់សេវាអាចផ្លាស់ប្ដូរលក្ខខណ្ឌទាំងនេះ។ លក្ខខណ្ឌដែលបង្ហាញដោយកំណែកម្មវិធីដែលអ្នកកំពុងប្រើ គឺជាលក្ខខណ្ឌដែលអនុវត្តចំពោះកំណែនោះ។&lt;/p&gt;
&lt;h3&gt;7. ទំនាក់ទំនង&lt;/h3&gt;
&lt;p&gt;សំណួរអំពីលក្ខខណ្ឌទាំងនេះ សូមផ្ញើទៅអ្នកផ្ដល់សេវាដែលមានឈ្មោះនៅលើគេហទំព័រនៃការដាក់ឱ្យប្រើប្រាស់របស់អ្នក។&lt;/p&gt;
&lt;p&gt;ចប់លក្ខខណ្ឌប្រើប្រាស់គំរូ។&lt;/p&gt;</translation>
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
        <translation>បៃ</translation>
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
        <translation>ម៉ាស៊ីនមេមិនអាចប្រើបានទេ។ សូមសាកល្បងម៉ាស៊ីនមេផ្សេង ឬព្យាយាមម្ដងទៀតនៅពេលក្រោយ</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>ម៉ាស៊ីនមេបានបដិសេធការចូល៖ សូមពិនិត្យពាក្យសម្ងាត់របស់អ្នក។ VPN ត្រូវបានបិទ ហើយចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ។</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>ម៉ាស៊ីនមេមិនស្គាល់អាសយដ្ឋានអ៊ីមែលនេះទេ៖ សូមពិនិត្យវា។ VPN ត្រូវបានបិទ ហើយចរាចរណ៍របស់អ្នកមិនត្រូវបានការពារទេ។</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>មិនអាចភ្ជាប់ទៅម៉ាស៊ីនមេគ្រប់គ្រងបានទេ ដូច្នេះឥឡូវនេះមិនអាចភ្ជាប់ម៉ាស៊ីនមេណាមួយបានទេ។ សូមព្យាយាមម្តងទៀតក្នុងរយៈពេលប៉ុន្មាននាទីទៀត។</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>ម៉ាស៊ីនមេគ្រប់គ្រងមិនបានឆ្លើយតបការចូលគណនីទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិត ហើយព្យាយាមម្តងទៀត។</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>ម៉ាស៊ីនមេគ្រប់គ្រងមិនអាចទទួលការចូលគណនីបានទេនៅពេលនេះ។ សូមព្យាយាមម្តងទៀតក្នុងរយៈពេលប៉ុន្មាននាទីទៀត។</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>គ្មានម៉ាស៊ីនមេដែលអាចប្រើបាននៅលើ CDB នេះទេ។ សូមសាកល្បង CDB ផ្សេង...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>មិនអាចបង្កើតគណនីបានទេ។ សូមព្យាយាមម្ដងទៀត។</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>រកមិនឃើញម៉ាស៊ីនមេទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក ហើយព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>ម៉ាស៊ីនមេមិនទទួលការតភ្ជាប់នៅពេលនេះទេ។ សូមព្យាយាមម្ដងទៀតក្នុងរយៈពេលប៉ុន្មាននាទីទៀត។</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>ម៉ាស៊ីនមេបានបិទការតភ្ជាប់។ សូមព្យាយាមម្ដងទៀតក្នុងរយៈពេលប៉ុន្មាននាទីទៀត។</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>ម៉ាស៊ីនមេមិនបានឆ្លើយតបទាន់ពេលទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក ហើយព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>មិនអាចបង្កើតការតភ្ជាប់សុវត្ថិភាពទៅម៉ាស៊ីនមេបានទេ។ សូមពិនិត្យកាលបរិច្ឆេទ និងម៉ោងនៃកុំព្យូទ័ររបស់អ្នក រួចព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>បណ្ដាញរបស់អ្នកមិនអាចប្រើបានទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក ហើយព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>មិនអាចប្រើម៉ាស៊ីនមេប្រូកស៊ីបានទេ។ សូមពិនិត្យការកំណត់ប្រូកស៊ីរបស់អ្នក ហើយព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>ម៉ាស៊ីនមេមិនអាចដំណើរការសំណើបានទេ។ សូមព្យាយាមម្ដងទៀតនៅពេលក្រោយ។</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>មិនអាចទាក់ទងម៉ាស៊ីនមេបានទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក ហើយព្យាយាមម្ដងទៀត។</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>រកមិនឃើញម៉ាស៊ីនមេទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក។</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>ម៉ាស៊ីនមេមិនទទួលការតភ្ជាប់នៅពេលនេះទេ។</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>ម៉ាស៊ីនមេបានបិទការតភ្ជាប់។</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>ម៉ាស៊ីនមេមិនបានឆ្លើយតបទាន់ពេលទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក។</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>មិនអាចបង្កើតការតភ្ជាប់សុវត្ថិភាពទៅម៉ាស៊ីនមេបានទេ។ សូមពិនិត្យកាលបរិច្ឆេទ និងម៉ោងនៃកុំព្យូទ័ររបស់អ្នក។</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>បណ្ដាញរបស់អ្នកមិនអាចប្រើបានទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក។</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>មិនអាចប្រើម៉ាស៊ីនមេប្រូកស៊ីបានទេ។ សូមពិនិត្យការកំណត់ប្រូកស៊ីរបស់អ្នក។</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>ម៉ាស៊ីនមេមិនអាចដំណើរការសំណើបានទេ។</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>មិនអាចទាក់ទងម៉ាស៊ីនមេបានទេ។ សូមពិនិត្យការតភ្ជាប់អ៊ីនធឺណិតរបស់អ្នក។</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>មានកំណែថ្មីអាចប្រើបាន</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>ឆានែលរបស់សេវាកម្មត្រូវបានកាន់កាប់ដោយកម្មវិធីរបស់អ្នកប្រើម្នាក់ទៀត។ គ្មានអ្វីត្រូវបានផ្ញើទៅវាទេ។ កំពុងរង់ចាំសេវាកម្មពិតប្រាកដ។</translation>
    </message>
</context>
</TS>

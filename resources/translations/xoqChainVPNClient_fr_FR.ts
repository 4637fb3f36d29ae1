<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>The VPN connection ended when the service stopped. Your traffic is not protected: connect again.</source>
        <translation>La connexion VPN a pris fin à l&apos;arrêt du service. Votre trafic n&apos;est pas protégé : reconnectez-vous.</translation>
    </message>
    <message>
        <source>The control server offers no servers right now.</source>
        <translation>Le serveur de contrôle ne propose aucun serveur pour le moment.</translation>
    </message>
    <message>
        <source>The list of servers could not be loaded. %1 The window tries again by itself in %2 s.</source>
        <translation>La liste des serveurs n&apos;a pas pu être chargée. %1 La fenêtre réessaie d&apos;elle-même dans %2 s.</translation>
    </message>
</context>
<context>
    <name>AppStateMachine</name>
    <message>
        <source>Connecting to service...</source>
        <translation>Connexion au service...</translation>
    </message>
    <message>
        <source>The service has stopped, and the VPN with it: your traffic is not protected. Waiting for the service to come back...</source>
        <translation>Le service s&apos;est arrêté, et le VPN avec lui : votre trafic n&apos;est pas protégé. En attente du retour du service...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running, so the VPN is off and your traffic is not protected. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>Le service YaltoVPNService ne fonctionne pas, le VPN est donc coupé et votre trafic n&apos;est pas protégé. Démarrez-le avec la commande %1 ; la fenêtre se connecte dès qu&apos;il répond.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install it with the command %1 and the window connects as soon as it runs.</source>
        <translation>Le service YaltoVPNService n&apos;est pas installé, le VPN est donc coupé et votre trafic n&apos;est pas protégé. Installez-le avec la commande %1 ; la fenêtre se connecte dès qu&apos;il fonctionne.</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not installed, so the VPN is off and your traffic is not protected. Install YaltoVPN again: the service comes with it, and the window connects as soon as it runs.</source>
        <translation>Le service YaltoVPNService n&apos;est pas installé, le VPN est donc coupé et votre trafic n&apos;est pas protégé. Réinstallez YaltoVPN : le service est fourni avec, et la fenêtre se connecte dès qu&apos;il fonctionne.</translation>
    </message>
    <message>
        <source>The service has stopped while you were connected. Your traffic is blocked, not sent unprotected, until the service is back: then it connects again, or you can disconnect. Waiting for the service to come back...</source>
        <translation>Le service s&apos;est arrêté alors que vous étiez connecté. Votre trafic est bloqué, et non envoyé sans protection, jusqu&apos;au retour du service : il se reconnecte alors, ou vous pouvez vous déconnecter. En attente du retour du service...</translation>
    </message>
    <message>
        <source>The service YaltoVPNService is not running. Your traffic stays blocked, not sent unprotected, until it is back: then it connects again, or you can disconnect. Start it with the command %1 and the window connects as soon as it answers.</source>
        <translation>Le service YaltoVPNService ne fonctionne pas. Votre trafic reste bloqué, et non envoyé sans protection, jusqu&apos;à son retour : il se reconnecte alors, ou vous pouvez vous déconnecter. Démarrez-le avec la commande %1 ; la fenêtre se connecte dès qu&apos;il répond.</translation>
    </message>
</context>
<context>
    <name>BugReportLoadingScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Rapport de bug</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Version %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportResultScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Rapport de bug</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>RETOUR</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Version %1
%2</translation>
    </message>
</context>
<context>
    <name>BugReportScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Rapport de bug</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>Votre e-mail</translation>
    </message>
    <message>
        <source>Please describe the details of problem you faced. What actions did you take and what happened.</source>
        <translation>Décrivez en détail le problème rencontré : ce que vous avez fait et ce qui s&apos;est passé.</translation>
    </message>
    <message>
        <source>0/200</source>
        <translation>0/200</translation>
    </message>
    <message>
        <source>Click here to attach a image</source>
        <translation>Cliquez ici pour joindre une image</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>ENVOYER</translation>
    </message>
    <message>
        <source>Version %1
%2</source>
        <translation>Version %1
%2</translation>
    </message>
</context>
<context>
    <name>CustomLineEdit</name>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
</context>
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>FAQScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>The quantum-resistant
 next-generation VPN</source>
        <translation>Le VPN nouvelle génération
 résistant aux ordinateurs quantiques</translation>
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
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Authorized</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Stream Established</source>
        <translation>Flux établi</translation>
    </message>
    <message>
        <source>Network Settings Present</source>
        <translation>Paramètres réseau présents</translation>
    </message>
</context>
<context>
    <name>InformationScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
</context>
<context>
    <name>LoginNavigationPanel</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Signaler un problème</translation>
    </message>
</context>
<context>
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Connection status:</source>
        <translation>État de la connexion :</translation>
    </message>
    <message>
        <source>Connect to AP-0</source>
        <translation>Se connecter à AP-0</translation>
    </message>
    <message>
        <source>Connection established</source>
        <translation>Connexion établie</translation>
    </message>
    <message>
        <source>IP requested</source>
        <translation>IP demandée</translation>
    </message>
    <message>
        <source>Virtual network interface</source>
        <translation>Interface réseau virtuelle</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Réception</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoi</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Débit de réception</translation>
    </message>
    <message>
        <source>... Mbps</source>
        <translation>... Mbit/s</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Octets reçus</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Paquets reçus</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Durée de connexion</translation>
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
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Connecté à %1</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Déconnexion...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>Changement de serveur...</translation>
    </message>
    <message>
        <source>Reconnecting to %1...</source>
        <translation>Reconnexion à %1...</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Débit d&apos;envoi</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Débit de réception</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>Octets envoyés</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Octets reçus</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>Paquets envoyés</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Paquets reçus</translation>
    </message>
    <message>
        <source>The connection to %1 was lost. Waiting to try again...</source>
        <translation>La connexion à %1 a été perdue. En attente d&apos;une nouvelle tentative...</translation>
    </message>
</context>
<context>
    <name>MainScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Conditions d&apos;utilisation</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Rapport de bug</translation>
    </message>
</context>
<context>
    <name>MainWindowBase</name>
    <message>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBack</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>NavigationPanelBottom</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>NavigationPanelMain</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Bug report</source>
        <translation>Rapport de bug</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Conditions d&apos;utilisation</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>PasswordLineEdit</name>
    <message>
        <source>Show password</source>
        <translation>Afficher le mot de passe</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Back to sign in</source>
        <translation>Retour à la connexion</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Mot de passe oublié ?</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Your email</source>
        <translation>Votre e-mail</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Envoyer l&apos;e-mail</translation>
    </message>
    <message>
        <source>Check email</source>
        <translation>Consultez vos e-mails</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Link to reset password has been sent successfully by e-mail.</source>
        <translation>Le lien de réinitialisation du mot de passe a été envoyé par e-mail.</translation>
    </message>
    <message>
        <source>Input a valid email</source>
        <translation>Saisissez un e-mail valide</translation>
    </message>
    <message>
        <source>Could not reach the server. Please try again.</source>
        <translation>Impossible de joindre le serveur. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again later.</source>
        <translation>Une erreur s&apos;est produite. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>There is no account with that email address.</source>
        <translation>Aucun compte ne correspond à cette adresse e-mail.</translation>
    </message>
    <message>
        <source>Email could not be sent.</source>
        <translation>L&apos;e-mail n&apos;a pas pu être envoyé.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to&lt;br&gt;reset your password.</source>
        <translation>Saisissez votre adresse e-mail.&lt;br&gt;Nous vous enverrons un e-mail pour&lt;br&gt;réinitialiser votre mot de passe.</translation>
    </message>
    <message>
        <source>Please enter your email address.&lt;br&gt;We will send you an email to reset your password.</source>
        <translation>Saisissez votre adresse e-mail.&lt;br&gt;Nous vous enverrons un e-mail pour réinitialiser votre mot de passe.</translation>
    </message>
</context>
<context>
    <name>PrivacyPolicyScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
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
        <translation>Politique de confidentialité (texte d&apos;exemple)

Ceci est un texte d&apos;exemple, pas un document juridique. Il marque l&apos;endroit où se place la politique de confidentialité d&apos;un déploiement de ce programme. Quiconque distribue le programme le remplace par la politique qui s&apos;applique à son service.

1. Ce que le programme envoie
Votre adresse e-mail et votre mot de passe lorsque vous vous connectez, le nœud que vous choisissez, et un rapport de bug avec les journaux du programme lorsque vous en envoyez un.

2. Ce qui reste sur cet ordinateur
Vos paramètres, votre connexion enregistrée (chiffrée) et les journaux du programme.

3. Ce que voient les nœuds
Un nœud transporte votre trafic tant que vous y êtes connecté. Il voit les adresses vers lesquelles va votre trafic, comme tout fournisseur de réseau.

4. Questions
Les questions sur cette politique s&apos;adressent au fournisseur indiqué sur le site web de votre déploiement.

Fin de la politique de confidentialité d&apos;exemple.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bug report was sent
 successfully</source>
        <translation>Le rapport de bug a été
 envoyé avec succès</translation>
    </message>
    <message>
        <source>Report number: %1</source>
        <translation>Numéro du rapport : %1</translation>
    </message>
    <message>
        <source>Error. Please resend
 the bug report</source>
        <translation>Erreur. Veuillez renvoyer
 le rapport de bug</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Disconected</source>
        <translation>Se déconnecter</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Encryption of packet headers</source>
        <translation>Chiffrement des en-têtes de paquets</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Terms of use</source>
        <translation>Conditions d&apos;utilisation</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>Version %1 %2</translation>
    </message>
</context>
<context>
    <name>SignInScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Bienvenue</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Mot de passe oublié ?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>Pas encore de compte ? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>Connexion au service...</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Chargement de la liste des serveurs...</translation>
    </message>
    <message>
        <source>Choose a server and connect</source>
        <translation>Choisissez un serveur et connectez-vous</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Reconnexion...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Déconnexion...</translation>
    </message>
    <message>
        <source>Changing server...</source>
        <translation>Changement de serveur...</translation>
    </message>
    <message>
        <source>Enter your email and password</source>
        <translation>Saisissez votre e-mail et votre mot de passe</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SignUpScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Thank you</source>
        <translation>Merci</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>Commencer</translation>
    </message>
    <message>
        <source>create account</source>
        <translation>créer un compte</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Répéter le mot de passe</translation>
    </message>
    <message>
        <source>I argee to the </source>
        <translation>J&apos;accepte les </translation>
    </message>
    <message>
        <source> terms </source>
        <translation> conditions </translation>
    </message>
    <message>
        <source> and </source>
        <translation> et la </translation>
    </message>
    <message>
        <source>privacy policy</source>
        <translation>politique de confidentialité</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>Have account? </source>
        <translation>Déjà un compte ? </translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Repeat password</source>
        <translation>Répéter le mot de passe</translation>
    </message>
    <message>
        <source>Not a valid email</source>
        <translation>E-mail non valide</translation>
    </message>
    <message>
        <source>Choose a unique password</source>
        <translation>Choisissez un mot de passe unique</translation>
    </message>
    <message>
        <source>Passwords must match</source>
        <translation>Les mots de passe doivent être identiques</translation>
    </message>
    <message>
        <source>I agree to the terms of %1</source>
        <translation>J&apos;accepte les conditions de %1</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Connecting to service...</source>
        <translation>Connexion au service...</translation>
    </message>
    <message>
        <source>Version %1 %2</source>
        <translation>Version %1 %2</translation>
    </message>
    <message>
        <source>Loading servers list...</source>
        <translation>Chargement de la liste des serveurs...</translation>
    </message>
    <message>
        <source>Try now</source>
        <translation>Réessayer maintenant</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetDownloadTab</name>
    <message>
        <source>Download speed</source>
        <translation>Débit de réception</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Octets reçus</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Paquets reçus</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Durée de connexion</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetFullInformation</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Logged in at:</source>
        <translation>Connecté depuis :</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>Durée :</translation>
    </message>
    <message>
        <source>Download speed:</source>
        <translation>Débit de réception :</translation>
    </message>
    <message>
        <source>Upload speed:</source>
        <translation>Débit d&apos;envoi :</translation>
    </message>
    <message>
        <source>Packets received:</source>
        <translation>Paquets reçus :</translation>
    </message>
    <message>
        <source>Packets sent:</source>
        <translation>Paquets envoyés :</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetTab</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Download Speed</source>
        <translation>Débit de réception</translation>
    </message>
    <message>
        <source>...Mbps</source>
        <translation>...Mbit/s</translation>
    </message>
    <message>
        <source>Bytes received</source>
        <translation>Octets reçus</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Packets received</source>
        <translation>Paquets reçus</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Durée de connexion</translation>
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
        <translation>Débit d&apos;envoi</translation>
    </message>
    <message>
        <source>Bytes sent</source>
        <translation>Octets envoyés</translation>
    </message>
    <message>
        <source>Packets sent</source>
        <translation>Paquets envoyés</translation>
    </message>
    <message>
        <source>Time connected</source>
        <translation>Durée de connexion</translation>
    </message>
</context>
<context>
    <name>StatisticWidgetWithTabs</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Réception</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoi</translation>
    </message>
</context>
<context>
    <name>TermsOfUseScreen</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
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
        <translation>&lt;h3&gt;Conditions d&apos;utilisation (texte d&apos;exemple)&lt;/h3&gt;
&lt;p&gt;&lt;b&gt;Ceci est un texte d&apos;exemple, pas un document juridique.&lt;/b&gt; Il marque l&apos;endroit où se placent les conditions d&apos;utilisation d&apos;un déploiement de ce programme. Quiconque distribue le programme le remplace par les conditions qui s&apos;appliquent à son service.&lt;/p&gt;
&lt;h3&gt;1. Le service&lt;/h3&gt;
&lt;p&gt;Le programme connecte cet ordinateur à un nœud de réseau privé virtuel que l&apos;utilisateur choisit dans la liste publiée par le fournisseur.&lt;/p&gt;
&lt;p&gt;Le fournisseur peut ajouter, déplacer ou retirer des nœuds à tout moment. La liste affichée par le programme est la dernière envoyée par le fournisseur.&lt;/p&gt;
&lt;h3&gt;2. Votre compte&lt;/h3&gt;
&lt;p&gt;Vous vous connectez avec l&apos;adresse e-mail et le mot de passe de votre compte. Gardez le mot de passe pour vous ; vous êtes responsable de ce qui est fait avec votre compte.&lt;/p&gt;
&lt;p&gt;Si vous oubliez le mot de passe, le programme vous mène à la page du fournisseur pour le réinitialiser.&lt;/p&gt;
&lt;h3&gt;3. Usage loyal&lt;/h3&gt;
&lt;p&gt;N&apos;utilisez pas le service pour enfreindre la loi, nuire à autrui ou perturber le réseau ou ses nœuds.&lt;/p&gt;
&lt;p&gt;Le fournisseur peut limiter ou clore un compte utilisé à l&apos;encontre de ces conditions.&lt;/p&gt;
&lt;h3&gt;4. Disponibilité&lt;/h3&gt;
&lt;p&gt;Le service est proposé tel quel. Un nœud peut être lent, occupé ou injoignable ; le programme vous le signale alors et vous pouvez choisir un autre nœud.&lt;/p&gt;
&lt;h3&gt;5. Rapports de bug&lt;/h3&gt;
&lt;p&gt;Lorsque vous envoyez un rapport de bug, le texte que vous saisissez et les journaux du programme sont transmis au fournisseur afin que le problème puisse être trouvé. Les journaux ne contiennent jamais votre mot de passe.&lt;/p&gt;
&lt;h3&gt;6. Modifications de ces conditions&lt;/h3&gt;
&lt;p&gt;Le fournisseur peut modifier ces conditions. Les conditions affichées par la version du programme que vous utilisez sont celles qui s&apos;y appliquent.&lt;/p&gt;
&lt;h3&gt;7. Contact&lt;/h3&gt;
&lt;p&gt;Les questions sur ces conditions s&apos;adressent au fournisseur indiqué sur le site web de votre déploiement.&lt;/p&gt;
&lt;p&gt;Fin des conditions d&apos;utilisation d&apos;exemple.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>TiB</source>
        <translation>Tio</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>Gio</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>Mio</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>Kio</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>octets</translation>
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
        <translation>Serveur indisponible. Veuillez en essayer un autre ou réessayer plus tard</translation>
    </message>
    <message>
        <source>The server refused the sign-in: check your password. The VPN is off and your traffic is not protected.</source>
        <translation>Le serveur a refusé la connexion au compte : vérifiez votre mot de passe. Le VPN est coupé et votre trafic n&apos;est pas protégé.</translation>
    </message>
    <message>
        <source>The server does not know this email address: check it. The VPN is off and your traffic is not protected.</source>
        <translation>Le serveur ne connaît pas cette adresse e-mail : vérifiez-la. Le VPN est coupé et votre trafic n&apos;est pas protégé.</translation>
    </message>
    <message>
        <source>The control server cannot be reached, so no server can be connected right now. Try again in a few minutes.</source>
        <translation>Le serveur de contrôle est injoignable : aucun serveur ne peut être connecté pour le moment. Réessayez dans quelques minutes.</translation>
    </message>
    <message>
        <source>The control server did not answer the sign-in. Check your internet connection and try again.</source>
        <translation>Le serveur de contrôle n&apos;a pas répondu à la connexion au compte. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>The control server could not take the sign-in right now. Try again in a few minutes.</source>
        <translation>Le serveur de contrôle ne peut pas traiter la connexion au compte pour le moment. Réessayez dans quelques minutes.</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>Aucun serveur disponible sur ce CDB. Essayez-en un autre...</translation>
    </message>
</context>
<context>
    <name>XoqGuiCommands::XoqCmdSignUp</name>
    <message>
        <source>The account could not be created. Please try again.</source>
        <translation>Le compte n&apos;a pas pu être créé. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>XoqNetworkErrorText</name>
    <message>
        <source>The server could not be found. Check your internet connection and try again.</source>
        <translation>Le serveur est introuvable. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now. Try again in a few minutes.</source>
        <translation>Le serveur n&apos;accepte pas de connexion pour le moment. Réessayez dans quelques minutes.</translation>
    </message>
    <message>
        <source>The server closed the connection. Try again in a few minutes.</source>
        <translation>Le serveur a fermé la connexion. Réessayez dans quelques minutes.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection and try again.</source>
        <translation>Le serveur n&apos;a pas répondu à temps. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time, then try again.</source>
        <translation>Impossible d&apos;établir une connexion sécurisée avec le serveur. Vérifiez la date et l&apos;heure de votre ordinateur, puis réessayez.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection and try again.</source>
        <translation>Votre réseau n&apos;est pas disponible. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings and try again.</source>
        <translation>Le serveur proxy n&apos;a pas pu être utilisé. Vérifiez vos paramètres de proxy et réessayez.</translation>
    </message>
    <message>
        <source>The server could not handle the request. Try again later.</source>
        <translation>Le serveur n&apos;a pas pu traiter la demande. Réessayez plus tard.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection and try again.</source>
        <translation>Impossible de joindre le serveur. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>The server could not be found. Check your internet connection.</source>
        <translation>Le serveur est introuvable. Vérifiez votre connexion Internet.</translation>
    </message>
    <message>
        <source>The server is not accepting connections right now.</source>
        <translation>Le serveur n&apos;accepte pas de connexion pour le moment.</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>Le serveur a fermé la connexion.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your internet connection.</source>
        <translation>Le serveur n&apos;a pas répondu à temps. Vérifiez votre connexion Internet.</translation>
    </message>
    <message>
        <source>A secure connection to the server could not be made. Check your computer&apos;s date and time.</source>
        <translation>Impossible d&apos;établir une connexion sécurisée avec le serveur. Vérifiez la date et l&apos;heure de votre ordinateur.</translation>
    </message>
    <message>
        <source>Your network is not available. Check your internet connection.</source>
        <translation>Votre réseau n&apos;est pas disponible. Vérifiez votre connexion Internet.</translation>
    </message>
    <message>
        <source>The proxy server could not be used. Check your proxy settings.</source>
        <translation>Le serveur proxy n&apos;a pas pu être utilisé. Vérifiez vos paramètres de proxy.</translation>
    </message>
    <message>
        <source>The server could not handle the request.</source>
        <translation>Le serveur n&apos;a pas pu traiter la demande.</translation>
    </message>
    <message>
        <source>The server could not be reached. Check your internet connection.</source>
        <translation>Impossible de joindre le serveur. Vérifiez votre connexion Internet.</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>Nouvelle mise à jour disponible</translation>
    </message>
</context>
<context>
    <name>XoqServiceClient</name>
    <message>
        <source>The service&apos;s channel is held by another user&apos;s program. Nothing was sent to it; waiting for the real service.</source>
        <translation>Le canal du service est détenu par le programme d&apos;un autre utilisateur. Rien ne lui a été envoyé ; en attente du vrai service.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppController</name>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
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
    <name>LoginScreenLayout</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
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
        <source>Error. Please resend
 the bug report</source>
        <translation>Erreur. Veuillez renvoyer
 le rapport de bug</translation>
    </message>
</context>
<context>
    <name>XoqCmdConnect</name>
    <message>
        <source>Server not available. Please, try others or the same later</source>
        <translation>Serveur indisponible. Veuillez en essayer un autre ou réessayer plus tard</translation>
    </message>
</context>
<context>
    <name>XoqCmdServersList</name>
    <message>
        <source>No servers available on this CDB. Try another...</source>
        <translation>Aucun serveur disponible sur ce CDB. Essayez-en un autre...</translation>
    </message>
</context>
<context>
    <name>XoqNews</name>
    <message>
        <source>New update available</source>
        <translation>Nouvelle mise à jour disponible</translation>
    </message>
</context>
</TS>

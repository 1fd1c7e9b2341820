<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>Version du logiciel</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nom d’utilisateur</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>Compte associé</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Modifier le mot de passe</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Mot de passe actuel</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Saisissez le mot de passe</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirmer le nouveau mot de passe</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>MOT DE PASSE OUBLIÉ&#xa0;?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Mot de passe modifié</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Impossible de modifier le mot de passe</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>Ajouter une image</translation>
    </message>
</context>
<context>
    <name>AppAlerts</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppUpdateError</name>
    <message>
        <source>The update (version %1) is not newer than this version (%2).</source>
        <translation>La mise à jour (version %1) n’est pas plus récente que cette version (%2).</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>La mise à jour est destinée à un autre produit ou système.</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>La liste des fichiers de la mise à jour ne peut pas être installée.</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>L’opération n’a pas pu aboutir. (%1 erreur %2.)</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>Le mot de passe actuel est incorrect.</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>Le stockage de l’appareil n’est pas disponible pour le moment. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>Déposer pour ajouter</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>Position actuelle</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>Vos commentaires nous aident à améliorer notre produit. Décrivez la situation le plus précisément possible&#xa0;: nous examinons chaque envoi avec attention.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>Saisissez vos commentaires&#xa0;: cas d’utilisation, problèmes rencontrés, améliorations souhaitées…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>Ajouter des images</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>(Facultatif)</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>Vous pouvez ajouter jusqu’à 2 images. Formats pris en charge&#xa0;: JPG, PNG.</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>Impossible de réduire %1 sous la limite de 5 Mo.</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>Gestion de l’appareil</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Version du firmware</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nouvelle version disponible</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>Restauration</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>Passer l’appareil en mode restauration pour restaurer le firmware.</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>Firmware mis à jour vers </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>L’appareil a été déconnecté pendant la mise à jour. Reconnectez-le et réessayez.</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Téléchargement du firmware…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>Impossible de télécharger le firmware. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Vérification du firmware…</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>Téléchargement du pack de langues…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>Impossible de télécharger le pack de langues. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>Téléchargement du firmware…</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>Veuillez reconnecter l’appareil.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Appuyez sur l’écran de l’appareil pour quitter</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>L’appareil a été déconnecté pendant la restauration. Reconnectez-le et relancez la restauration.</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>Impossible de formater le stockage de l’appareil.</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>Le stockage de l’appareil n’est pas réapparu après le formatage.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>Le stockage de l’appareil est devenu indisponible pendant la copie des fichiers.</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>Restauration en cours…</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>Impossible de déterminer la version du firmware de l’appareil.</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>Connexion au serveur…</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>Impossible de se connecter au serveur. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>Impossible de télécharger le pack de langues.</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>Impossible d’extraire le pack de langues.</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>Récupération des informations de restauration…</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>Impossible de récupérer les informations de restauration&#xa0;: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>Téléchargement des données de restauration…</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>Impossible de télécharger les données de restauration.</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>Extraction des données de restauration…</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>Impossible d’extraire les données de restauration.</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>Formatage du stockage…</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>Formatage du stockage… (tentative %1/%2)</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>Passage en mode OTA…</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>Copie des fichiers sur l’appareil…</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>Copie des fichiers de langue…</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>Copie des fichiers de langue… (%1/%2)</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>Finalisation de l’écriture sur l’appareil…</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>Envoi de la commande de restauration…</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>En attente du montage de l’appareil…</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>L’appareil n’a pas été monté après la commande de restauration. Reconnectez-le et réessayez.</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>L’appareil n’a pas répondu à la commande de restauration.</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>Finalisation de la restauration…</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>L’appareil n’a pas confirmé la fin de la restauration.</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>Les données de restauration ne sont pas arrivées à la racine de l’appareil comme prévu. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>L’opération a été annulée.</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>Finalisation de la mise à jour…</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>L’appareil n’a pas répondu à la commande de mise à jour.</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>Le stockage de l’appareil n’est pas disponible.</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>Espace insuffisant sur l’appareil pour la mise à jour. Supprimez des photos ou des vidéos et réessayez.</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>Impossible de copier la mise à jour sur l’appareil.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>Le stockage de l’appareil est devenu indisponible pendant la copie de la mise à jour.</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>Après la mise à jour, l’appareil indique le firmware %1 au lieu de %2.</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>L’appareil n’a pas redémarré après la mise à jour.</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>%n fichier n’a pas pu être copié sur l’appareil.</numerusform>
            <numerusform>%n fichiers n’ont pas pu être copiés sur l’appareil.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>Le firmware est déjà à jour.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Prêt pour la mise à jour vers la dernière version.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>Échec de la mise à jour.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>Pendant la mise à jour du firmware, ne débranchez pas le câble USB,</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>sinon la mise à jour de l’appareil risque d’échouer.</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>Le nouveau firmware est téléchargé. Touchez l’écran de l’appareil pour lancer la mise à jour.</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>Échec de la vérification</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>Mise à jour requise</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Redémarrage…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>Télécharger le programme d’installation</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Envoyer des commentaires</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>ADRESSE E-MAIL</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>CODE DE RÉINITIALISATION</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>Code à 6 chiffres</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>NOUVEAU MOT DE PASSE</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>CONFIRMER LE NOUVEAU MOT DE PASSE</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirmer le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Les mots de passe ne correspondent pas.</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>Vous pouvez maintenant vous connecter avec votre nouveau mot de passe.</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>Envoyer le code</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Réinitialiser le mot de passe</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>Retour à la connexion</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>Vous n’avez pas reçu de code&#xa0;?</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Renvoyer</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>Formatage terminé. Le stockage de l’appareil a été réinitialisé. Appuyez sur l’écran de l’appareil pour quitter.</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>Échec de l’échange du jeton&#xa0;: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>Impossible de démarrer la connexion locale.</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>Impossible de créer l’adresse de connexion Google.</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>Connexion Google annulée par l’utilisateur.</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>La réponse de la connexion Google n’est pas valide.</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>La connexion Google a expiré.</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>Échec de l’importation</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LanguagePickerDialog</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>Le service de localisation est désactivé pour cette app&#xa0;: la ville par défaut peut être imprécise.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir les réglages</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>Accédez à votre espace</translation>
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
        <source>forget password?</source>
        <translation>Mot de passe oublié&#xa0;?</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmer le mot de passe</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Les mots de passe ne correspondent pas</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>OU</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
    <message>
        <source>Apple</source>
        <translation>Apple</translation>
    </message>
    <message>
        <source>Waiting to connect</source>
        <translation>En attente de connexion</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>Voulez-vous vraiment vous déconnecter&#xa0;?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>Ouvrez votre gestionnaire de fichiers.</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>Redémarrez cette app et ouvrez de nouveau le sélecteur.</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>Allez dans votre dossier personnel et ouvrez le dossier Vidéos.</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>Vérifiez que les vidéos voulues s’y trouvent, directement ou dans des sous-dossiers.</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>Si vos vidéos se trouvent dans un autre dossier, faites-en votre dossier Vidéos avec la commande «&#xa0;xdg-user-dirs-update --set VIDEOS &lt;dossier&gt;&#xa0;».</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Korvel</source>
        <translation>Korvel</translation>
    </message>
</context>
<context>
    <name>MediaBrowserView</name>
    <message>
        <source>Why don&apos;t my videos appear in the Photos picker?</source>
        <translation>Pourquoi mes vidéos n’apparaissent-elles pas dans le sélecteur de photos&#xa0;?</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Supprimer (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>%1 photos</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>%1 vidéos</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>%1 fonds</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Aucun appareil</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>Connectez l’appareil ombrix pour voir les fichiers.</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>Accès requis</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel n’a pas l’autorisation de lire le stockage de l’appareil. Démontez ou débranchez l’appareil puis reconnectez-le pour que votre bureau le monte pour vous.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>Montage…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>En attente de la disponibilité du volume.</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>Appareil non prêt</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>L’appareil n’a pas répondu. Vérifiez qu’il est connecté, puis réessayez.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>Préparation de l’appareil…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>En attente de l’appareil.</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>Dossier vide</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>Aucun fichier trouvé sur l’appareil.</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>Le stockage est plein. L’appareil peut contenir jusqu’à %1.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vidéos</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>Impossible d’extraire une image de la vidéo.</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>Conversion en AVI 360 × 360…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>Ces fichiers ne peuvent pas être ajoutés à cette page.</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>Ce format de fichier n’est pas pris en charge. Formats pris en charge&#xa0;: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>Ajout des photos… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>Impossible d’ouvrir le fichier source.</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>Impossible de charger l’image depuis Photos.</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>Impossible de charger la vidéo depuis Photos.</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>Chargement de la vidéo depuis Photos…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>Depuis les fichiers</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>%n image n’a pas pu être importée.</numerusform>
            <numerusform>%n images n’ont pas pu être importées.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>L’appareil a été déconnecté.</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>Le fichier est sur l’appareil, mais Korvel n’a pas pu enregistrer son historique d’importation&#xa0;; il ne pourra donc plus être recadré à partir de l’original&#xa0;: %1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>L’appareil est plein.</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>Ces fichiers seront définitivement supprimés de l’appareil.</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>Un nom ne peut pas contenir / \ : * ? &quot; &lt; &gt; | ni de caractères de contrôle.</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Un nom ne peut pas être «&#xa0;.&#xa0;» ou «&#xa0;..&#xa0;».</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>Un nom ne peut pas se terminer par un point ou une espace.</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>Ce nom est trop long.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>%n fichier n’a pas pu être supprimé.</numerusform>
            <numerusform>%n fichiers n’ont pas pu être supprimés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>Supprimer %n élément&#xa0;?</numerusform>
            <numerusform>Supprimer %n éléments&#xa0;?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>Depuis les fichiers</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>Depuis Photos</translation>
    </message>
</context>
<context>
    <name>MediaPreviewView</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>Ouvrir Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Lancer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>Aucun appareil</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>Pas de connexion Internet</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>Vérifiez votre connexion Internet ou vos réglages Wi-Fi pour obtenir vos données de localisation.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation>Thème mis à jour.</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>Merci pour vos commentaires. Nous les traiterons dès que possible.</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>Formatage terminé. Le stockage de l’appareil a été réinitialisé.</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>Impossible de jumeler l’appareil.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Débranchez puis rebranchez l’appareil, ou réessayez.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>MODIFIER LA PHOTO</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>MODIFIER LA VIDÉO</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>Impossible de générer l’image recadrée.</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>Impossible d’ouvrir l’image sélectionnée.</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>Échec du transfert des données de restauration.</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>Le stockage de l’appareil a déjà été formaté&#xa0;: une nouvelle tentative ne l’effacera pas à nouveau.</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>Le passage en mode restauration formatera le stockage de l’appareil.</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>Tous les fichiers multimédias seront définitivement supprimés.</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>Restauration en cours. Ne débranchez pas le câble USB,</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>sinon la restauration de l’appareil risque d’échouer.</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>Rechercher un lieu</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Résultats de la recherche</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>Gestion de l’appareil</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Gestion des vidéos</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>Gestion des fonds</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>Gestion des photos</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>Heure mondiale</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vidéos</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fond</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Se déconnecter</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>Appareil simulé</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>Quitter le mode stockage</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>Toucher l’écran</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>Débrancher</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>Brancher</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>Le logiciel est déjà à jour.</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Prêt pour la mise à jour vers la dernière version.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>SERVEUR DE TEST — pas la production</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>Stockage</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%1 disponibles sur %2</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>Appuyez sur le bouton de l’appareil pour quitter le mode synchronisation.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>Échec de l’envoi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SubmitButton</name>
    <message>
        <source>Submit</source>
        <translation>Envoyer</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Synchronisation terminée</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>Apparaît sur l’appareil quand vous quittez cette page.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Appuyez sur l’écran de l’appareil pour quitter</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n élément ajouté</numerusform>
            <numerusform>%n éléments ajoutés</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Synchronisation terminée</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Appuyez sur l’écran de l’appareil pour quitter</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>Les vidéos n’apparaissent pas dans le sélecteur de photos&#xa0;?</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>Le sélecteur de photos n’affiche que vos dossiers Images et Vidéos. Si vos vidéos sont sur cet ordinateur mais pas dans le sélecteur, elles se trouvent dans un autre dossier.</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>Comment corriger</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>Ouvrir Photos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>Connectez l’appareil ombrix pour changer de thème.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>Impossible de changer le thème. Vérifiez la connexion de l’appareil et réessayez.</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>La commande de formatage a échoué.</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>Aucun appareil connecté.</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>Impossible de lire les informations du disque.</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>L’appareil n’a pas été remonté après le formatage.</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>Ce disque n’est pas le stockage de l’appareil&#xa0;; il n’a pas été effacé.</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>Un effacement du stockage de l’appareil est déjà en cours.</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nouvelle version disponible</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>Annuler le téléchargement</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Redémarrage…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>Le fichier sélectionné ne contient pas de piste vidéo.</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>Impossible d’initialiser le convertisseur vidéo.</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1 est déjà dans votre liste.</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>Vous pouvez ajouter jusqu’à %1 lieux.</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>Lieu introuvable.</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>Ce lieu n’a pas de nom anglais disponible.</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>Connectez l’appareil ombrix pour gérer l’heure mondiale.</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>Conditions d’utilisation</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>Les conditions d’utilisation de cette application.</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>La politique de confidentialité de cette application.</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>Données des villes</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>Noms de villes issus de GeoNames (CC BY 4.0)&#xa0;; fuseaux horaires issus de la base de données tz.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Téléchargement…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>Le mot de passe actuel est incorrect.</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>Le nouveau mot de passe doit être différent du mot de passe actuel.</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>Les nouveaux mots de passe ne correspondent pas.</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Impossible de redémarrer Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Impossible de redémarrer Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>Le téléchargement s’est bloqué et a expiré. Vérifiez votre connexion et réessayez.</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>Cette version de Korvel ne peut pas installer de mises à jour.</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>Suggestions</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Autres</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>Cette version n’est plus prise en charge. Passez à la V%1 ou ultérieure pour continuer à utiliser Korvel.</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>Téléchargement… %1&#xa0;%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>Aucune version plus récente n’est encore disponible à l’installation.</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>Mot de passe réinitialisé</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Les mots de passe ne correspondent pas.</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>Inscrivez-vous gratuitement</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>S’inscrire</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Vous avez déjà un compte&#xa0;?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Vous n’avez pas de compte&#xa0;?</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Les mots de passe ne correspondent pas.</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>Une mise à jour ou une restauration de l’appareil est en cours. Veuillez patienter jusqu’à la fin.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>Une importation est en cours. Quitter quand même&#xa0;?</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>Si vous quittez maintenant, le fichier en cours d’importation ne sera pas enregistré sur l’appareil.</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>Rétro</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel n’a pas pu ouvrir le dossier.</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel n’a pas pu ouvrir votre navigateur web.</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>Ouvrez-le dans votre gestionnaire de fichiers&#xa0;:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>Copiez cette adresse dans un navigateur web&#xa0;:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>Vous avez atteint la limite de %1 lieux. Pour ajouter un nouveau lieu, supprimez d’abord l’un des lieux ci-dessous.</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel n’a pas pu ouvrir les réglages de localisation.</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>Activez le service de localisation dans les réglages de confidentialité de votre bureau.</translation>
    </message>
</context>
</TS>

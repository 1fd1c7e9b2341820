<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>Softwareversion</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>Verknüpftes Konto</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Aktuelles Passwort</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Neues Passwort bestätigen</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>PASSWORT VERGESSEN?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Passwort erfolgreich geändert</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Passwort konnte nicht geändert werden</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>Bild hochladen</translation>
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
        <translation>Das Update (Version %1) ist nicht neuer als diese Version (%2).</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>Das Update ist für ein anderes Produkt oder System bestimmt.</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>Die Dateiliste des Updates kann nicht installiert werden.</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>Der Vorgang konnte nicht abgeschlossen werden. (%1 Fehler %2.)</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>Das aktuelle Passwort ist falsch.</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>Der Gerätespeicher ist gerade nicht verfügbar. Bitte versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>Zum Hinzufügen ablegen</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>Aktueller Standort</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>Dein Feedback hilft uns, unser Produkt zu verbessern. Bitte beschreibe alles so genau wie möglich – wir lesen jede Einsendung sorgfältig.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>Bitte gib dein Feedback ein, z. B. Anwendungsfall, aufgetretene Probleme, gewünschte Verbesserungen …</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>Bilder hochladen</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>(Optional)</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>Du kannst bis zu 2 Bilder hochladen. Unterstützte Formate: JPG, PNG.</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>Bilder (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>%1 konnte nicht unter die Grenze von 5 MB verkleinert werden.</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>Geräteverwaltung</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmwareversion</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Jetzt aktualisieren</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>Wiederherstellung</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>Gerät zur Wiederherstellung der Firmware in den Wiederherstellungsmodus versetzen.</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>Firmware aktualisiert auf </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>Die Verbindung zum Gerät wurde während des Updates getrennt. Bitte schließe es wieder an und versuche es erneut.</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Firmware wird geladen …</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>Die Firmware konnte nicht geladen werden. Prüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Firmware wird geprüft …</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>Sprachpaket wird geladen …</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>Das Sprachpaket konnte nicht geladen werden. Prüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>Firmware wird geladen …</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>Bitte schließe das Gerät erneut an.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Zum Beenden auf den Gerätebildschirm drücken</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>Die Verbindung zum Gerät wurde während der Wiederherstellung getrennt. Bitte schließe es wieder an und starte die Wiederherstellung erneut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>Der Gerätespeicher konnte nicht formatiert werden.</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>Der Gerätespeicher ist nach dem Formatieren nicht wieder erschienen.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>Der Gerätespeicher war beim Kopieren der Dateien nicht mehr verfügbar.</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>Wiederherstellung läuft …</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>Die Firmwareversion des Geräts konnte nicht ermittelt werden.</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>Verbindung zum Server wird hergestellt …</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>Das Sprachpaket konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>Das Sprachpaket konnte nicht entpackt werden.</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>Informationen zu den Wiederherstellungsdaten werden abgerufen …</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>Informationen zu den Wiederherstellungsdaten konnten nicht abgerufen werden: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>Wiederherstellungsdaten werden geladen …</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>Die Wiederherstellungsdaten konnten nicht geladen werden.</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>Wiederherstellungsdaten werden entpackt …</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>Die Wiederherstellungsdaten konnten nicht entpackt werden.</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>Speicher wird formatiert …</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>Speicher wird formatiert … (Versuch %1/%2)</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>Wechsel in den OTA-Modus …</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>Dateien werden auf das Gerät kopiert …</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>Sprachdateien werden kopiert …</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>Sprachdateien werden kopiert … (%1/%2)</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>Schreibvorgang auf dem Gerät wird abgeschlossen …</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>Wiederherstellungsbefehl wird gesendet …</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>Warten, bis das Gerät eingebunden ist …</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>Das Gerät wurde nach dem Wiederherstellungsbefehl nicht eingebunden. Bitte schließe es erneut an und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>Das Gerät hat nicht auf den Wiederherstellungsbefehl reagiert.</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>Wiederherstellung wird abgeschlossen …</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>Das Gerät hat den Abschluss der Wiederherstellung nicht bestätigt.</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>Die Wiederherstellungsdaten sind nicht wie erwartet im Hauptverzeichnis des Geräts angekommen. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>Update wird abgeschlossen …</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>Das Gerät hat nicht auf den Update-Befehl reagiert.</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>Der Gerätespeicher ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>Auf dem Gerät ist nicht genug Platz für das Update. Lösche einige Fotos oder Videos und versuche es erneut.</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>Das Update konnte nicht auf das Gerät kopiert werden.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>Der Gerätespeicher war beim Kopieren des Updates nicht mehr verfügbar.</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>Das Gerät meldet nach dem Update Firmware %1 statt %2.</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>Das Gerät wurde nach dem Update nicht neu gestartet.</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>%n Datei konnte nicht auf das Gerät kopiert werden.</numerusform>
            <numerusform>%n Dateien konnten nicht auf das Gerät kopiert werden.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>Die Firmware ist bereits auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Bereit für das Update auf die neueste Version.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>Update fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>Trenne während des Firmware-Updates bitte nicht das USB-Kabel,</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>da das Update des Geräts sonst fehlschlagen kann.</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>Die neue Firmware wurde vollständig geladen. Tippe auf den Gerätebildschirm, um das Update zu starten.</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>Prüfung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>Update erforderlich</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Jetzt aktualisieren</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Neustart …</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>Installationsprogramm laden</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Feedback senden</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>E-MAIL-ADRESSE</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>BESTÄTIGUNGSCODE</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>6-stelliger Code</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>NEUES PASSWORT</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>NEUES PASSWORT BESTÄTIGEN</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Neues Passwort bestätigen</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Die Passwörter stimmen nicht überein.</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>Du kannst dich jetzt mit deinem neuen Passwort anmelden.</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>Code senden</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Passwort zurücksetzen</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>Zurück zur Anmeldung</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>Keinen Code erhalten?</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Erneut senden</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>Formatierung abgeschlossen. Der Gerätespeicher wurde zurückgesetzt. Zum Beenden auf den Gerätebildschirm drücken.</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>Tokenaustausch fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>Die lokale Anmeldung konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>Die Adresse für die Google-Anmeldung konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>Die Google-Anmeldung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>Die Antwort der Google-Anmeldung ist ungültig.</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Zeitüberschreitung bei der Google-Anmeldung.</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>Import fehlgeschlagen</translation>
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
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>Die Ortungsdienste sind für diese App ausgeschaltet, daher ist die Standardstadt möglicherweise ungenau.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>Zugang zu deinem Arbeitsbereich</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>Passwort vergessen?</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Die Passwörter stimmen nicht überein</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ODER</translation>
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
        <translation>Warten auf Verbindung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>Möchtest du dich wirklich abmelden?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>Öffne deinen Dateimanager.</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>Starte diese App neu und öffne die Auswahl erneut.</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>Gehe in deinen persönlichen Ordner und öffne den Ordner „Videos“.</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>Prüfe, ob die gewünschten Videos darin oder in Ordnern darin liegen.</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>Liegen deine Videos in einem anderen Ordner, mache ihn mit dem Befehl „xdg-user-dirs-update --set VIDEOS &lt;Ordner&gt;“ zu deinem Videos-Ordner.</translation>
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
        <translation>Warum erscheinen meine Videos nicht in der Fotoauswahl?</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Löschen (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>%1 Fotos</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>%1 Videos</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>%1 Hintergründe</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>Schließe das ombrix-Gerät an, um die Dateien zu sehen.</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>Zugriff erforderlich</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel darf den Gerätespeicher nicht lesen. Hänge das Gerät aus oder trenne es und schließe es wieder an, damit dein Desktop es für dich einbindet.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>Wird eingebunden …</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>Warten, bis der Speicher verfügbar ist.</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>Gerät nicht bereit</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>Das Gerät hat nicht reagiert. Prüfe, ob es angeschlossen ist, und versuche es dann erneut.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>Gerät wird vorbereitet …</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>Warten, bis das Gerät bereit ist.</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>Leerer Ordner</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>Keine Dateien auf dem Gerät gefunden.</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>Der Speicher ist voll. Das Gerät kann bis zu %1 speichern.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>Aus dem Video konnte kein Bild entnommen werden.</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>Umwandlung in AVI mit 360 × 360 …</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>Diese Dateien können auf dieser Seite nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>Dieses Dateiformat wird nicht unterstützt. Unterstützte Formate: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>Fotos werden hinzugefügt … %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>Die Quelldatei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>Das Bild konnte nicht aus „Fotos“ geladen werden.</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>Das Video konnte nicht aus „Fotos“ geladen werden.</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>Video wird aus „Fotos“ geladen …</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>Aus Dateien</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>%n Bild konnte nicht importiert werden.</numerusform>
            <numerusform>%n Bilder konnten nicht importiert werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>Das Gerät wurde getrennt.</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>Die Datei ist auf dem Gerät, aber Korvel konnte den Importverlauf nicht speichern. Sie kann daher später nicht erneut aus dem Original zugeschnitten werden: %1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>Das Gerät ist voll.</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>Diese Dateien werden endgültig vom Gerät entfernt.</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>Ein Name darf weder / \ : * ? &quot; &lt; &gt; | noch Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Ein Name darf nicht „.“ oder „..“ sein.</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>Ein Name darf nicht mit einem Punkt oder Leerzeichen enden.</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>Dieser Name ist zu lang.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>%n Datei konnte nicht gelöscht werden.</numerusform>
            <numerusform>%n Dateien konnten nicht gelöscht werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>%n Objekt löschen?</numerusform>
            <numerusform>%n Objekte löschen?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>Aus Dateien</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>Aus Fotos</translation>
    </message>
</context>
<context>
    <name>MediaPreviewView</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>Korvel öffnen</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>Keine Internetverbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>Bitte prüfe deine Internetverbindung oder deine WLAN-Einstellungen, um deine Standortdaten abzurufen.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation>Design aktualisiert.</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>Vielen Dank für dein Feedback. Wir kümmern uns so schnell wie möglich darum.</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>Formatierung abgeschlossen. Der Gerätespeicher wurde zurückgesetzt.</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>Das Gerät konnte nicht gekoppelt werden.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Bitte trenne das Gerät und schließe es wieder an, oder versuche es erneut.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>FOTO BEARBEITEN</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>VIDEO BEARBEITEN</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>Das zugeschnittene Bild konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>Das ausgewählte Bild konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>Übertragung der Wiederherstellungsdaten fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>Der Gerätespeicher wurde bereits formatiert – ein neuer Versuch löscht ihn nicht noch einmal.</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>Aufgeben</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>Beim Wechsel in den Wiederherstellungsmodus wird der Gerätespeicher formatiert.</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>Alle Mediendateien werden endgültig gelöscht.</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Dieser Vorgang kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>Die Wiederherstellung läuft. Trenne bitte nicht das USB-Kabel,</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>da die Wiederherstellung des Geräts sonst fehlschlagen kann.</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>Ort suchen</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Suchergebnisse</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>Geräteverwaltung</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Videoverwaltung</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>Hintergrundverwaltung</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>Fotoverwaltung</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>Weltzeit</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>Simuliertes Gerät</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>Speichermodus beenden</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>Auf den Bildschirm tippen</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>Abziehen</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>Anschließen</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>Die Software ist bereits auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Bereit für das Update auf die neueste Version.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>STAGING-SERVER – nicht Produktion</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%1 von %2 frei</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>Drücke die Taste am Gerät, um den Synchronisierungsmodus zu beenden.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>Senden fehlgeschlagen</translation>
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
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Synchronisierung abgeschlossen</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>Erscheint auf dem Gerät, sobald du diese Seite verlässt.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Zum Beenden auf den Gerätebildschirm drücken</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n Objekt hinzugefügt</numerusform>
            <numerusform>%n Objekte hinzugefügt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Synchronisierung abgeschlossen</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Zum Beenden auf den Gerätebildschirm drücken</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>Videos erscheinen nicht in der Fotoauswahl?</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>Die Fotoauswahl zeigt nur deine Ordner „Bilder“ und „Videos“. Wenn deine Videos auf diesem Computer liegen, aber nicht in der Auswahl erscheinen, befinden sie sich in einem anderen Ordner.</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>So behebst du das</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>Fotos öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>Schließe das ombrix-Gerät an, um das Design zu ändern.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>Das Design konnte nicht geändert werden. Bitte prüfe die Verbindung zum Gerät und versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>Der Formatierbefehl ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>Kein Gerät angeschlossen.</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>Die Datenträgerinformationen konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>Das Gerät wurde nach dem Formatieren nicht wieder eingebunden.</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>Der Datenträger ist nicht der Gerätespeicher; er wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>Der Gerätespeicher wird bereits gelöscht.</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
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
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Jetzt aktualisieren</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>Download abbrechen</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Neustart …</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>Die ausgewählte Datei enthält keine Videospur.</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>Der Videokonverter konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1 ist bereits in deiner Liste.</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>Du kannst höchstens %1 Orte hinzufügen.</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>Ort nicht gefunden.</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>Für diesen Ort ist kein englischer Name verfügbar.</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>Schließe das ombrix-Gerät an, um die Weltzeit zu verwalten.</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>Die Nutzungsbedingungen dieser App.</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>Die Datenschutzerklärung dieser App.</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>Städtedaten</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>Städtenamen von GeoNames (CC BY 4.0); Zeitzonen aus der tz-Datenbank.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>Das aktuelle Passwort ist falsch.</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>Das neue Passwort muss sich vom aktuellen unterscheiden.</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>Die neuen Passwörter stimmen nicht überein.</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Korvel konnte nicht neu gestartet werden.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Korvel konnte nicht neu gestartet werden.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>Der Download ist hängen geblieben und wurde wegen Zeitüberschreitung abgebrochen. Prüfe deine Verbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>Diese Version von Korvel kann keine Updates installieren.</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>Vorschläge</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Sonstiges</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>Diese Version wird nicht mehr unterstützt. Aktualisiere auf V%1 oder neuer, um Korvel weiter zu verwenden.</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>Wird geladen … %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>Es ist noch keine neuere Version zur Installation verfügbar.</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>Passwort zurückgesetzt</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Passwort vergessen</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Die Passwörter stimmen nicht überein.</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>Kostenlos registrieren</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Du hast schon ein Konto?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Noch kein Konto?</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Die Passwörter stimmen nicht überein.</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>Ein Update oder eine Wiederherstellung des Geräts läuft. Bitte warte, bis der Vorgang abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>Ein Import läuft. Trotzdem beenden?</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>Wenn du jetzt beendest, wird die Datei, die gerade importiert wird, nicht auf dem Gerät gespeichert.</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>Retro</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel konnte den Ordner nicht öffnen.</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel konnte deinen Webbrowser nicht öffnen.</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>Öffne ihn in deinem Dateimanager:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>Kopiere diese Adresse in einen Webbrowser:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>Du hast die Höchstzahl von %1 Orten erreicht. Um einen neuen Ort hinzuzufügen, lösche bitte zuerst einen der Orte unten.</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel konnte die Standorteinstellungen nicht öffnen.</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>Schalte die Ortungsdienste in den Datenschutzeinstellungen deines Desktops ein.</translation>
    </message>
</context>
</TS>

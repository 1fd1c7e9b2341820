<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>Versione software</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nome utente</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>Account collegato</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Cambia password</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Password attuale</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Inserisci la password</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nuova password</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Conferma nuova password</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>PASSWORD DIMENTICATA?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Password modificata</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Impossibile modificare la password</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>Carica immagine</translation>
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
        <translation>L’aggiornamento (versione %1) non è più recente di questa versione (%2).</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>L’aggiornamento è destinato a un altro prodotto o sistema.</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>Impossibile installare l’elenco dei file dell’aggiornamento.</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>Impossibile completare l’operazione. (%1 errore %2.)</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>La password attuale non è corretta.</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>La memoria del dispositivo non è disponibile al momento. Riprova.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>Rilascia per aggiungere</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>Posizione attuale</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>Il tuo feedback ci aiuta a migliorare il prodotto. Descrivi i dettagli il più possibile: esamineremo con cura ogni segnalazione.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>Inserisci il tuo feedback, ad es. caso d’uso, problemi riscontrati, miglioramenti desiderati…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>Carica immagini</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>(Facoltativo)</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>Puoi caricare fino a 2 immagini. Formati supportati: JPG, PNG.</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>Immagini (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>Impossibile ridurre %1 sotto il limite di 5 MB.</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>Gestione dispositivo</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Versione firmware</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nuova versione disponibile</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Aggiorna ora</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Cerca aggiornamenti</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>Ripristino</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>Porta il dispositivo in modalità di ripristino per ripristinare il firmware.</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>Firmware aggiornato alla versione </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>Il dispositivo è stato scollegato durante l’aggiornamento. Ricollegalo e riprova.</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Download del firmware…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>Impossibile scaricare il firmware. Controlla la connessione a Internet e riprova.</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Verifica del firmware…</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>Download del pacchetto lingue…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>Impossibile scaricare il pacchetto lingue. Controlla la connessione a Internet e riprova.</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>Download del firmware…</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>Ricollega il dispositivo.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Premi lo schermo del dispositivo per uscire</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>Il dispositivo è stato scollegato durante il ripristino. Ricollegalo e avvia di nuovo il ripristino.</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>Impossibile formattare la memoria del dispositivo.</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>La memoria del dispositivo non è ricomparsa dopo la formattazione.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>La memoria del dispositivo non è più disponibile durante la copia dei file.</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>Ripristino in corso…</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>Impossibile determinare la versione firmware del dispositivo.</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>Connessione al server…</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>Impossibile connettersi al server. Controlla la connessione a Internet e riprova.</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>Impossibile scaricare il pacchetto lingue.</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>Impossibile estrarre il pacchetto lingue.</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>Recupero delle informazioni sui dati di ripristino…</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>Impossibile recuperare le informazioni sui dati di ripristino: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>Download dei dati di ripristino…</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>Impossibile scaricare i dati di ripristino.</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>Estrazione dei dati di ripristino…</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>Impossibile estrarre i dati di ripristino.</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>Formattazione della memoria…</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>Formattazione della memoria… (tentativo %1/%2)</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>Passaggio alla modalità OTA…</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>Copia dei file sul dispositivo…</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>Copia dei file della lingua…</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>Copia dei file della lingua… (%1/%2)</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>Completamento della scrittura sul dispositivo…</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>Invio del comando di ripristino…</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>In attesa del montaggio del dispositivo…</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>Il dispositivo non è stato montato dopo il comando di ripristino. Ricollegalo e riprova.</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>Il dispositivo non ha risposto al comando di ripristino.</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>Completamento del ripristino…</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>Il dispositivo non ha confermato la fine del ripristino.</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>I dati di ripristino non sono arrivati nella cartella principale del dispositivo come previsto. Riprova.</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>L’operazione è stata annullata.</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>Completamento dell’aggiornamento…</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>Il dispositivo non ha risposto al comando di aggiornamento.</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>La memoria del dispositivo non è disponibile.</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>Spazio insufficiente sul dispositivo per l’aggiornamento. Elimina alcune foto o video e riprova.</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>Impossibile copiare l’aggiornamento sul dispositivo.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>La memoria del dispositivo non è più disponibile durante la copia dell’aggiornamento.</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>Dopo l’aggiornamento il dispositivo indica il firmware %1 invece di %2.</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>Il dispositivo non si è riavviato dopo l’aggiornamento.</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>Impossibile copiare %n file sul dispositivo.</numerusform>
            <numerusform>Impossibile copiare %n file sul dispositivo.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>Il firmware è già aggiornato.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Pronto per l’aggiornamento all’ultima versione.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>Aggiornamento non riuscito.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>Durante l’aggiornamento del firmware non scollegare il cavo USB,</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>altrimenti l’aggiornamento del dispositivo potrebbe non riuscire.</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>Il download del nuovo firmware è completato. Tocca lo schermo del dispositivo per avviare l’aggiornamento.</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>Verifica non riuscita</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ignora</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>Aggiornamento obbligatorio</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Aggiorna ora</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Riavvio…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>Scarica il programma di installazione</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Invia feedback</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>INDIRIZZO EMAIL</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>CODICE DI RIPRISTINO</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>Codice a 6 cifre</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>NUOVA PASSWORD</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nuova password</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>CONFERMA NUOVA PASSWORD</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Conferma nuova password</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Le password non coincidono.</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>Ora puoi accedere con la nuova password.</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>Invia codice</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Reimposta password</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>Torna all’accesso</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>Non hai ricevuto il codice?</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Invia di nuovo</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>Formattazione completata. La memoria del dispositivo è stata reimpostata. Premi lo schermo del dispositivo per uscire.</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>Scambio del token non riuscito: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>Impossibile avviare l’accesso locale.</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>Impossibile creare l’indirizzo di accesso a Google.</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>L’utente ha annullato l’accesso con Google.</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>La risposta dell’accesso con Google non è valida.</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Tempo scaduto per l’accesso con Google.</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>Importazione non riuscita</translation>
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
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>I servizi di localizzazione sono disattivati per questa app, quindi la città predefinita potrebbe non essere precisa.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Apri Impostazioni</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>Accedi al tuo spazio di lavoro</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Indirizzo email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>Password dimenticata?</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Conferma password</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Le password non coincidono</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>OPPURE</translation>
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
        <translation>In attesa di connessione</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>Vuoi davvero uscire dall’account?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>Apri il gestore file.</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>Riavvia questa app e apri di nuovo il selettore.</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>Vai nella cartella Home e apri la cartella Video.</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>Controlla che i video che vuoi usare siano al suo interno o in sue sottocartelle.</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>Se i tuoi video si trovano in un’altra cartella, impostala come cartella Video con il comando «xdg-user-dirs-update --set VIDEOS &lt;cartella&gt;».</translation>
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
        <translation>Perché i miei video non compaiono nel selettore di foto?</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Elimina (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>%1 foto</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>%1 video</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>%1 sfondi</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Nessun dispositivo</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>Collega il dispositivo ombrix per vedere i file.</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>Accesso necessario</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel non ha il permesso di leggere la memoria del dispositivo. Smonta o scollega il dispositivo e ricollegalo, così che il desktop lo monti per te.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Mostra nel gestore file</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>Montaggio…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>In attesa che il volume sia disponibile.</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>Dispositivo non pronto</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>Il dispositivo non ha risposto. Assicurati che sia collegato, poi riprova.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Riprova</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>Preparazione del dispositivo…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>In attesa che il dispositivo sia pronto.</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>Cartella vuota</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>Nessun file trovato sul dispositivo.</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>Memoria piena. Il dispositivo può contenere fino a %1.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Immagini</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>Impossibile estrarre un fotogramma dal video.</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>Conversione in AVI 360 × 360…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>Questi file non possono essere aggiunti a questa pagina.</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>Formato di file non supportato. Formati supportati: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>Aggiunta delle foto… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>Impossibile aprire il file di origine.</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>Impossibile caricare l’immagine da Foto.</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>Impossibile caricare il video da Foto.</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>Caricamento del video da Foto…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>Da File</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>Impossibile importare %n immagine.</numerusform>
            <numerusform>Impossibile importare %n immagini.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>Il dispositivo è stato scollegato.</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>Il file è sul dispositivo, ma Korvel non è riuscito a salvare la cronologia di importazione, quindi in seguito non potrà essere ritagliato di nuovo dall’originale: %1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>Il dispositivo è pieno.</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>Questi file verranno rimossi definitivamente dal dispositivo.</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>Un nome non può contenere / \ : * ? &quot; &lt; &gt; | né caratteri di controllo.</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Un nome non può essere «.» o «..».</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>Un nome non può terminare con un punto o uno spazio.</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>Questo nome è troppo lungo.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>Impossibile eliminare %n file.</numerusform>
            <numerusform>Impossibile eliminare %n file.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>Eliminare %n elemento?</numerusform>
            <numerusform>Eliminare %n elementi?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>Da File</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>Da Foto</translation>
    </message>
</context>
<context>
    <name>MediaPreviewView</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>Apri Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Avvia all’accesso</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>Nessun dispositivo</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>Nessuna connessione a Internet</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>Controlla la connessione a Internet o le impostazioni Wi-Fi per recuperare i dati sulla tua posizione.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Riprova</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation>Tema aggiornato.</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>Grazie per il tuo feedback. Lo esamineremo il prima possibile.</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>Formattazione completata. La memoria del dispositivo è stata reimpostata.</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>Impossibile associare il dispositivo.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Scollega e ricollega il dispositivo, oppure riprova.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>MODIFICA FOTO</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>MODIFICA VIDEO</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>Impossibile creare l’immagine ritagliata.</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>Impossibile aprire l’immagine selezionata.</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>Trasferimento dei dati di ripristino non riuscito.</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>La memoria del dispositivo è già stata formattata: riprovando non verrà cancellata di nuovo.</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>Rinuncia</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>L’accesso alla modalità di ripristino formatterà la memoria del dispositivo.</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>Tutti i file multimediali verranno eliminati definitivamente.</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Questa azione non può essere annullata.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>Ripristino in corso. Non scollegare il cavo USB,</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>altrimenti il ripristino del dispositivo potrebbe non riuscire.</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>Cerca località</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Risultati della ricerca</translation>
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
        <translation>Gestione dispositivo</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Gestione video</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>Gestione sfondi</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>Gestione foto</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>Ora mondiale</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Log out</source>
        <translation>Esci dall’account</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Esci dall’account</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>Dispositivo simulato</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>Termina modalità archiviazione</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>Tocca lo schermo</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>Scollega</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>Collega</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>Il software è già aggiornato.</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Pronto per l’aggiornamento all’ultima versione.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>SERVER DI STAGING — non produzione</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%1 disponibili su %2</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>Premi il pulsante del dispositivo per uscire dalla modalità di sincronizzazione.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>Invio non riuscito</translation>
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
        <translation>Invia</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Sincronizzazione completata</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>Compare sul dispositivo quando lasci questa pagina.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Premi lo schermo del dispositivo per uscire</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n elemento aggiunto</numerusform>
            <numerusform>%n elementi aggiunti</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Sincronizzazione completata</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Premi lo schermo del dispositivo per uscire</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>I video non compaiono nel selettore di foto?</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>Il selettore di foto mostra solo le cartelle Immagini e Video. Se i tuoi video sono su questo computer ma non nel selettore, si trovano in un’altra cartella.</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>Come risolvere</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>Apri Foto</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>Collega il dispositivo ombrix per cambiare il tema.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>Impossibile cambiare il tema. Controlla la connessione del dispositivo e riprova.</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>Comando di formattazione non riuscito.</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>Nessun dispositivo collegato.</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>Impossibile leggere le informazioni del disco.</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>Il dispositivo non è stato rimontato dopo la formattazione.</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>Il disco non è la memoria del dispositivo; non è stato cancellato.</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>È già in corso la cancellazione della memoria del dispositivo.</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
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
        <translation>Cerca aggiornamenti</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nuova versione disponibile</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Aggiorna ora</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>Annulla download</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Riavvio…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>Il file selezionato non contiene una traccia video.</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>Impossibile inizializzare il convertitore video.</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1 è già nel tuo elenco.</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>Puoi aggiungere al massimo %1 località.</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>Località non trovata.</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>Questa località non ha un nome inglese disponibile.</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>Collega il dispositivo ombrix per gestire l’ora mondiale.</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>Condizioni d’uso</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>Le condizioni d’uso di questa applicazione.</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Informativa sulla privacy</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>L’informativa sulla privacy di questa applicazione.</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>Dati delle città</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>Nomi delle città da GeoNames (CC BY 4.0); fusi orari dal database tz.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Download…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>La password attuale non è corretta.</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>La nuova password deve essere diversa da quella attuale.</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>Le nuove password non coincidono.</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Impossibile riavviare Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Impossibile riavviare Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>Il download si è bloccato ed è scaduto. Controlla la connessione e riprova.</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>Questa versione di Korvel non può installare aggiornamenti.</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>Suggerimenti</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problemi</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Altro</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>Questa versione non è più supportata. Aggiorna alla V%1 o successiva per continuare a usare Korvel.</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>Download… %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>Non è ancora disponibile una versione più recente da installare.</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>Password reimpostata</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Password dimenticata</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Le password non coincidono.</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>Registrati gratis</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrati</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Hai già un account?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Non hai un account?</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Le password non coincidono.</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>È in corso un aggiornamento o un ripristino del dispositivo. Attendi che termini.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>È in corso un’importazione. Uscire comunque?</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>Se esci ora, il file in corso di importazione non verrà salvato sul dispositivo.</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Scuro</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>Retrò</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>Korvel non è riuscito ad aprire la cartella.</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel non è riuscito ad aprire il browser web.</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>Aprila nel gestore file:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>Copia questo indirizzo in un browser web:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>Hai raggiunto il limite di %1 località. Per aggiungerne una nuova, elimina prima una delle località qui sotto.</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel non è riuscito ad aprire le impostazioni di localizzazione.</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>Attiva i servizi di localizzazione nelle impostazioni della privacy del tuo desktop.</translation>
    </message>
</context>
</TS>

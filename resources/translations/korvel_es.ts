<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>Versión del software</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nombre de usuario</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>Cuenta vinculada</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Cambiar contraseña</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Contraseña actual</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Introduce la contraseña</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nueva contraseña</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirmar nueva contraseña</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>¿HAS OLVIDADO LA CONTRASEÑA?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Contraseña cambiada correctamente</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>No se pudo cambiar la contraseña</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>Subir imagen</translation>
    </message>
</context>
<context>
    <name>AppAlerts</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AppErrorDialog</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AppUpdateError</name>
    <message>
        <source>The update (version %1) is not newer than this version (%2).</source>
        <translation>La actualización (versión %1) no es más reciente que esta versión (%2).</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>La actualización es para otro producto u otro sistema.</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>No se puede instalar la lista de archivos de la actualización.</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>No se ha podido completar la operación. (%1 error %2.)</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>La contraseña actual no es correcta.</translation>
    </message>
</context>
<context>
    <name>BatchProgressCard</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmationDialog</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DeviceWriteGate</name>
    <message>
        <source>The device storage isn&apos;t available right now. Please try again.</source>
        <translation>El almacenamiento del dispositivo no está disponible en este momento. Inténtalo de nuevo.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>Suelta para añadir</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>Ubicación actual</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>Tus comentarios nos ayudan a mejorar nuestro producto. Describe los detalles lo mejor posible; revisaremos con atención cada envío.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>Escribe tus comentarios; por ejemplo, el caso de uso, los problemas encontrados o las mejoras que esperas…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>Subir imágenes</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>(Opcional)</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>Puedes subir hasta 2 imágenes. Formatos admitidos: JPG, PNG.</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>Imágenes (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>No se ha podido reducir %1 por debajo del límite de 5 MB.</translation>
    </message>
</context>
<context>
    <name>FirmwareCheckFailedDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>FirmwareDashboardView</name>
    <message>
        <source>Device Management</source>
        <translation>Gestión del dispositivo</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Versión del firmware</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nueva versión disponible</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Actualizar ahora</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Buscar actualización</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>Recuperación</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>Poner el dispositivo en modo de recuperación para recuperar el firmware.</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>Firmware actualizado a </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>El dispositivo se ha desconectado durante la actualización. Vuelve a conectarlo e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Descargando firmware…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>No se ha podido descargar el firmware. Comprueba tu conexión a Internet e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Verificando firmware…</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>Descargando paquete de idioma…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>No se ha podido descargar el paquete de idioma. Comprueba tu conexión a Internet e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>Descargando firmware…</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>Vuelve a conectar el dispositivo.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Pulsa la pantalla del dispositivo para salir</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>El dispositivo se ha desconectado durante la recuperación. Vuelve a conectarlo y ejecuta de nuevo la recuperación.</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>No se ha podido formatear el almacenamiento del dispositivo.</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>El almacenamiento del dispositivo no ha vuelto a aparecer tras el formateo.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>El almacenamiento del dispositivo dejó de estar disponible mientras se copiaban los archivos.</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>Recuperación en curso…</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>No se ha podido determinar la versión del firmware del dispositivo.</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>Conectando con el servidor…</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>No se puede conectar con el servidor. Comprueba tu conexión a Internet e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>No se ha podido descargar el paquete de idioma.</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>No se ha podido extraer el paquete de idioma.</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>Obteniendo información de los datos de recuperación…</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>No se ha podido obtener la información de los datos de recuperación: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>Descargando datos de recuperación…</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>No se han podido descargar los datos de recuperación.</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>Extrayendo datos de recuperación…</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>No se han podido extraer los datos de recuperación.</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>Formateando almacenamiento…</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>Formateando almacenamiento… (intento %1/%2)</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>Cambiando al modo OTA…</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>Copiando archivos al dispositivo…</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>Copiando archivos de idioma…</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>Copiando archivos de idioma… (%1/%2)</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>Terminando de escribir en el dispositivo…</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>Enviando comando de recuperación…</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>Esperando a que se monte el dispositivo…</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>El dispositivo no se montó tras el comando de recuperación. Vuelve a conectarlo e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>El dispositivo no ha respondido al comando de recuperación.</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>Terminando la recuperación…</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>El dispositivo no ha confirmado que la recuperación haya terminado.</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>Los datos de recuperación no han llegado a la raíz del dispositivo como se esperaba. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>Se ha cancelado la operación.</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>Terminando la actualización…</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>El dispositivo no ha respondido al comando de actualización.</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>El almacenamiento del dispositivo no está disponible.</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>No hay espacio suficiente en el dispositivo para la actualización. Elimina algunas fotos o vídeos e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>No se ha podido copiar la actualización al dispositivo.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>El almacenamiento del dispositivo dejó de estar disponible mientras se copiaba la actualización.</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>Tras la actualización, el dispositivo indica el firmware %1 en lugar de %2.</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>El dispositivo no se ha reiniciado tras la actualización.</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>No se ha podido copiar %n archivo al dispositivo.</numerusform>
            <numerusform>No se han podido copiar %n archivos al dispositivo.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>Ya tienes el firmware más reciente.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateAvailableDialog</name>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Todo listo para actualizar a la versión más reciente.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>Error de actualización.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>Durante la actualización del firmware, no desconectes el cable USB;</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>de lo contrario, la actualización del dispositivo podría fallar.</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>El nuevo firmware se ha descargado. Toca la pantalla del dispositivo para iniciar la actualización.</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>Error de verificación</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>Actualización obligatoria</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Actualizar ahora</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Reiniciando…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>Descargar instalador</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Enviar comentarios</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>CORREO ELECTRÓNICO</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>CÓDIGO DE RESTABLECIMIENTO</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>Código de 6 dígitos</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>NUEVA CONTRASEÑA</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nueva contraseña</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>CONFIRMAR NUEVA CONTRASEÑA</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirmar nueva contraseña</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Las contraseñas no coinciden.</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>Ya puedes iniciar sesión con tu nueva contraseña.</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>Enviar código</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Restablecer contraseña</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>Volver a iniciar sesión</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>¿No has recibido el código?</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Reenviar</translation>
    </message>
</context>
<context>
    <name>FormatSuccessDialog</name>
    <message>
        <source>Format complete. Device storage has been reset. Press the device screen to exit.</source>
        <translation>Formateo completado. Se ha restablecido el almacenamiento del dispositivo. Pulsa la pantalla del dispositivo para salir.</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>Error en el intercambio del token: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>No se ha podido iniciar el inicio de sesión local.</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>No se ha podido crear la dirección de inicio de sesión de Google.</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>El usuario ha cancelado el inicio de sesión con Google.</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>La respuesta del inicio de sesión con Google no es válida.</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>Se ha agotado el tiempo del inicio de sesión con Google.</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>Error de importación</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>LanguagePickerDialog</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
</context>
<context>
    <name>LocationBanner</name>
    <message>
        <source>Location Services is off for this app, so the default city may not be accurate.</source>
        <translation>Los servicios de ubicación están desactivados para esta app, por lo que la ciudad predeterminada puede no ser exacta.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir ajustes</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>Accede a tu espacio de trabajo</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>¿Has olvidado la contraseña?</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmar contraseña</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Las contraseñas no coinciden</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>O</translation>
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
        <translation>Esperando la conexión</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmDialog</name>
    <message>
        <source>Are you sure you want to sign out?</source>
        <translation>¿Seguro que quieres cerrar sesión?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>MainDashboardView</name>
    <message>
        <source>Open your file manager.</source>
        <translation>Abre tu gestor de archivos.</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>Reinicia esta app y vuelve a abrir el selector.</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>Ve a tu carpeta personal y abre la carpeta Vídeos.</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>Comprueba que los vídeos que quieres usar están en ella o en sus subcarpetas.</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>Si guardas tus vídeos en otra carpeta, conviértela en tu carpeta Vídeos con el comando «xdg-user-dirs-update --set VIDEOS &lt;carpeta&gt;».</translation>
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
        <translation>¿Por qué no aparecen mis vídeos en el selector de fotos?</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Eliminar (%1)</translation>
    </message>
    <message>
        <source>%1 photos</source>
        <translation>%1 fotos</translation>
    </message>
    <message>
        <source>%1 videos</source>
        <translation>%1 vídeos</translation>
    </message>
    <message>
        <source>%1 backgrounds</source>
        <translation>%1 fondos</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Sin dispositivo</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>Conecta el dispositivo ombrix para ver los archivos.</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>Se necesita acceso</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>Korvel no tiene permiso para leer el almacenamiento del dispositivo. Desmonta o desconecta el dispositivo y vuelve a conectarlo para que tu escritorio lo monte por ti.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Mostrar en el gestor de archivos</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>Montando…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>Esperando a que el volumen esté disponible.</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>El dispositivo no está listo</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>El dispositivo no ha respondido. Asegúrate de que está conectado e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>Preparando el dispositivo…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>Esperando a que el dispositivo esté listo.</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>Carpeta vacía</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>No se han encontrado archivos en el dispositivo.</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>El almacenamiento está lleno. El dispositivo puede guardar hasta %1.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>No se ha podido extraer un fotograma del vídeo.</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>Convirtiendo a AVI de 360 × 360…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>Estos archivos no se pueden añadir a esta página.</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>Este formato de archivo no es compatible. Formatos admitidos: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>Añadiendo fotos… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>No se ha podido abrir el archivo de origen.</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>No se ha podido cargar la imagen desde Fotos.</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>No se ha podido cargar el vídeo desde Fotos.</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>Cargando vídeo desde Fotos…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>Desde archivos</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>No se ha podido importar %n imagen.</numerusform>
            <numerusform>No se han podido importar %n imágenes.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>El dispositivo se ha desconectado.</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>El archivo está en el dispositivo, pero Korvel no pudo guardar su historial de importación, por lo que más adelante no se podrá volver a recortar desde el original: %1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>El dispositivo está lleno.</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>Estos archivos se eliminarán definitivamente del dispositivo.</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>Un nombre no puede contener / \ : * ? &quot; &lt; &gt; | ni caracteres de control.</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Un nombre no puede ser «.» ni «..».</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>Un nombre no puede terminar en punto ni en espacio.</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>Este nombre es demasiado largo.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>No se ha podido eliminar %n archivo.</numerusform>
            <numerusform>No se han podido eliminar %n archivos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>¿Eliminar %n elemento?</numerusform>
            <numerusform>¿Eliminar %n elementos?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>Desde archivos</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>Desde Fotos</translation>
    </message>
</context>
<context>
    <name>MediaPreviewView</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <source>Open Korvel</source>
        <translation>Abrir Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>Sin dispositivo</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>Sin conexión a Internet</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>Comprueba tu conexión a Internet o los ajustes de Wi-Fi para obtener tus datos de ubicación.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Theme updated.</source>
        <translation>Tema actualizado.</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>Gracias por tus comentarios. Los revisaremos lo antes posible.</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>Formateo completado. Se ha restablecido el almacenamiento del dispositivo.</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>No se puede emparejar con el dispositivo.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Desconecta el dispositivo y vuelve a conectarlo, o inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>PhotoEditView</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>PHOTO EDIT</source>
        <translation>EDITAR FOTO</translation>
    </message>
    <message>
        <source>VIDEO EDIT</source>
        <translation>EDITAR VÍDEO</translation>
    </message>
</context>
<context>
    <name>PhotoGridCell</name>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>No se ha podido generar la imagen recortada.</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>No se ha podido abrir la imagen seleccionada.</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>Error al transferir los datos de recuperación.</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>El almacenamiento del dispositivo ya se ha formateado; al reintentar no se volverá a borrar.</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>Desistir</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>Al entrar en el modo de recuperación se formateará el almacenamiento del dispositivo.</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>Todos los archivos multimedia se eliminarán definitivamente.</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>RecoveryProgressCard</name>
    <message>
        <source>Recovery is running. Please do not disconnect the USB cable,</source>
        <translation>La recuperación está en curso. No desconectes el cable USB;</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>de lo contrario, la recuperación del dispositivo podría fallar.</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>Buscar ubicación</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Resultados de búsqueda</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>Gestión del dispositivo</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Gestión de vídeos</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>Gestión de fondos</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>Gestión de fotos</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>Hora mundial</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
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
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Cerrar sesión</translation>
    </message>
</context>
<context>
    <name>SimulatedDeviceMenu</name>
    <message>
        <source>Simulated device</source>
        <translation>Dispositivo simulado</translation>
    </message>
    <message>
        <source>End storage mode</source>
        <translation>Salir del modo de almacenamiento</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>Tocar la pantalla</translation>
    </message>
    <message>
        <source>Unplug</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Plug in</source>
        <translation>Conectar</translation>
    </message>
</context>
<context>
    <name>SoftwareDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Already the latest software.</source>
        <translation>Ya tienes el software más reciente.</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Todo listo para actualizar a la versión más reciente.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>SERVIDOR DE PRUEBAS — no es producción</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>Almacenamiento</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%1 disponibles de %2</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>Pulsa el botón del dispositivo para salir del modo de sincronización.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>SubmissionFailedAlert</name>
    <message>
        <source>Submission Failed</source>
        <translation>Error al enviar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>SubmitButton</name>
    <message>
        <source>Submit</source>
        <translation>Enviar</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Sincronización completada</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>Se muestra en el dispositivo al salir de esta página.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Pulsa la pantalla del dispositivo para salir</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n elemento añadido</numerusform>
            <numerusform>%n elementos añadidos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Sincronización completada</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Pulsa la pantalla del dispositivo para salir</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>¿No aparecen los vídeos en el selector de fotos?</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>El selector de fotos solo muestra tus carpetas Imágenes y Vídeos. Si tus vídeos están en este ordenador pero no en el selector, están guardados en otra carpeta.</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>Cómo solucionarlo</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>Abrir Fotos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>Conecta el dispositivo ombrix para cambiar el tema.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>No se ha podido cambiar el tema. Comprueba la conexión del dispositivo e inténtalo de nuevo.</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>Error en el comando de formateo.</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>No hay ningún dispositivo conectado.</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>No se ha podido leer la información del disco.</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>El dispositivo no se volvió a montar tras el formateo.</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>El disco no es el almacenamiento del dispositivo; no se ha borrado.</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>Ya se está borrando el almacenamiento del dispositivo.</translation>
    </message>
</context>
<context>
    <name>UnopenedAddressDialog</name>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation>Buscar actualización</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nueva versión disponible</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Actualizar ahora</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>Cancelar descarga</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Reiniciando…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>El archivo seleccionado no tiene pista de vídeo.</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>No se ha podido iniciar el conversor de vídeo.</translation>
    </message>
</context>
<context>
    <name>VideoPlayerPreviewView</name>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
</context>
<context>
    <name>WorldTimeManager</name>
    <message>
        <source>%1 is already in your list.</source>
        <translation>%1 ya está en tu lista.</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>Solo puedes añadir hasta %1 ubicaciones.</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>No se ha encontrado la ubicación.</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>Esta ubicación no tiene un nombre en inglés disponible.</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>Conecta el dispositivo ombrix para gestionar la hora mundial.</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>Condiciones de uso</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>Las condiciones de uso de esta aplicación.</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>La política de privacidad de esta aplicación.</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>Datos de ciudades</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>Nombres de ciudades de GeoNames (CC BY 4.0); zonas horarias de la base de datos tz.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Descargando…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>La contraseña actual no es correcta.</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>La nueva contraseña debe ser distinta de la actual.</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>Las nuevas contraseñas no coinciden.</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>No se ha podido reiniciar Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>No se ha podido reiniciar Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>La descarga se ha detenido y ha agotado el tiempo de espera. Comprueba tu conexión e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>Esta versión de Korvel no puede instalar actualizaciones.</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>Sugerencias</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Otros</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>Esta versión ya no es compatible. Actualiza a la V%1 o posterior para seguir usando Korvel.</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>Descargando… %1&#xa0;%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>Todavía no hay ninguna versión más reciente disponible para instalar.</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>Contraseña restablecida</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Contraseña olvidada</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Las contraseñas no coinciden.</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>Regístrate gratis</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrarse</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>¿Ya tienes una cuenta?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>¿No tienes una cuenta?</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>Las contraseñas no coinciden.</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>Hay una actualización o recuperación del dispositivo en curso. Espera a que termine.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>Hay una importación en curso. ¿Salir de todos modos?</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>Si sales ahora, el archivo que se está importando no se guardará en el dispositivo.</translation>
    </message>
</context>
<context>
    <name>korvel::ThemeViewModel</name>
    <message>
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Oscuro</translation>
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
        <translation>Korvel no ha podido abrir la carpeta.</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>Korvel no ha podido abrir tu navegador web.</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>Ábrela en tu gestor de archivos:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>Copia esta dirección en un navegador web:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>Has alcanzado el límite de %1 ubicaciones. Para añadir una nueva, elimina primero una de las ubicaciones de abajo.</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>Korvel no ha podido abrir los ajustes de ubicación.</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>Activa los servicios de ubicación en los ajustes de privacidad de tu escritorio.</translation>
    </message>
</context>
</TS>

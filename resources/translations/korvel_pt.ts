<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Software Version</source>
        <translation>Versão do software</translation>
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
        <translation>Conta</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nome de usuário</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>Conta vinculada</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Alterar senha</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Senha atual</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Digite a senha</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nova senha</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirme a nova senha</translation>
    </message>
    <message>
        <source>FORGOT PASSWORD?</source>
        <translation>ESQUECEU A SENHA?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Senha alterada com sucesso</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Não foi possível alterar a senha</translation>
    </message>
</context>
<context>
    <name>AddImageTile</name>
    <message>
        <source>Upload image</source>
        <translation>Enviar imagem</translation>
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
        <translation>A atualização (versão %1) não é mais recente do que esta versão (%2).</translation>
    </message>
    <message>
        <source>The update is made for another product or system.</source>
        <translation>A atualização foi feita para outro produto ou sistema.</translation>
    </message>
    <message>
        <source>The update&apos;s list of files cannot be installed.</source>
        <translation>Não é possível instalar a lista de arquivos da atualização.</translation>
    </message>
</context>
<context>
    <name>AppleWebSignInError</name>
    <message>
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>Não foi possível concluir a operação. (%1 erro %2.)</translation>
    </message>
</context>
<context>
    <name>AttachmentThumbnail</name>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
</context>
<context>
    <name>AuthError</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>A senha atual está incorreta.</translation>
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
        <translation>Excluir</translation>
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
        <translation>O armazenamento do dispositivo não está disponível no momento. Tente novamente.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drop to add</source>
        <translation>Solte para adicionar</translation>
    </message>
</context>
<context>
    <name>FeaturedCityCard</name>
    <message>
        <source>Current location</source>
        <translation>Local atual</translation>
    </message>
</context>
<context>
    <name>FeedbackDashboardView</name>
    <message>
        <source>Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.</source>
        <translation>Seu feedback nos ajuda a melhorar nosso produto. Descreva os detalhes o máximo possível; analisaremos cada envio com atenção.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Please enter your feedback, e.g., use case, issues encountered, expected improvements…</source>
        <translation>Digite seu feedback, por exemplo: caso de uso, problemas encontrados, melhorias esperadas…</translation>
    </message>
    <message>
        <source>Upload Images</source>
        <translation>Enviar imagens</translation>
    </message>
    <message>
        <source>(Optional)</source>
        <translation>(Opcional)</translation>
    </message>
    <message>
        <source>Up to 2 images can be uploaded. Supported formats: JPG, PNG.</source>
        <translation>É possível enviar até 2 imagens. Formatos compatíveis: JPG, PNG.</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</source>
        <translation>Imagens (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)</translation>
    </message>
    <message>
        <source>%1 couldn&apos;t be reduced below the 5 MB limit.</source>
        <translation>Não foi possível reduzir %1 abaixo do limite de 5 MB.</translation>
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
        <translation>Gerenciamento do dispositivo</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Versão do firmware</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nova versão disponível</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Atualizar agora</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>Recuperação</translation>
    </message>
    <message>
        <source>Switch device to recovery mode for firmware recovery.</source>
        <translation>Colocar o dispositivo no modo de recuperação para recuperar o firmware.</translation>
    </message>
    <message>
        <source>Firmware updated to </source>
        <translation>Firmware atualizado para </translation>
    </message>
    <message>
        <source>The device was disconnected during the update. Please reconnect it and try again.</source>
        <translation>O dispositivo foi desconectado durante a atualização. Conecte-o novamente e tente outra vez.</translation>
    </message>
    <message>
        <source>Downloading firmware...</source>
        <translation>Baixando o firmware…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the firmware. Check your internet connection and try again.</source>
        <translation>Não foi possível baixar o firmware. Verifique sua conexão com a internet e tente novamente.</translation>
    </message>
    <message>
        <source>Verifying firmware...</source>
        <translation>Verificando o firmware…</translation>
    </message>
    <message>
        <source>Downloading language pack...</source>
        <translation>Baixando o pacote de idiomas…</translation>
    </message>
    <message>
        <source>Couldn&apos;t download the language pack. Check your internet connection and try again.</source>
        <translation>Não foi possível baixar o pacote de idiomas. Verifique sua conexão com a internet e tente novamente.</translation>
    </message>
    <message>
        <source>Firmware downloading...</source>
        <translation>Baixando o firmware…</translation>
    </message>
    <message>
        <source>Please reconnect the device.</source>
        <translation>Conecte o dispositivo novamente.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Toque na tela do dispositivo para sair</translation>
    </message>
    <message>
        <source>The device was disconnected during recovery. Please reconnect it and run Recovery again.</source>
        <translation>O dispositivo foi desconectado durante a recuperação. Conecte-o novamente e execute a recuperação outra vez.</translation>
    </message>
    <message>
        <source>Couldn&apos;t format the device storage.</source>
        <translation>Não foi possível formatar o armazenamento do dispositivo.</translation>
    </message>
    <message>
        <source>The device storage didn&apos;t come back after formatting.</source>
        <translation>O armazenamento do dispositivo não voltou após a formatação.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying files.</source>
        <translation>O armazenamento do dispositivo ficou indisponível durante a cópia dos arquivos.</translation>
    </message>
    <message>
        <source>Recovery in progress...</source>
        <translation>Recuperação em andamento…</translation>
    </message>
    <message>
        <source>Could not determine device firmware version.</source>
        <translation>Não foi possível determinar a versão do firmware do dispositivo.</translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>Conectando ao servidor…</translation>
    </message>
    <message>
        <source>Cannot connect to the server. Please check your internet connection and try again.</source>
        <translation>Não foi possível conectar ao servidor. Verifique sua conexão com a internet e tente novamente.</translation>
    </message>
    <message>
        <source>Failed to download language pack.</source>
        <translation>Não foi possível baixar o pacote de idiomas.</translation>
    </message>
    <message>
        <source>Failed to extract language pack.</source>
        <translation>Não foi possível extrair o pacote de idiomas.</translation>
    </message>
    <message>
        <source>Fetching recovery data info...</source>
        <translation>Obtendo informações dos dados de recuperação…</translation>
    </message>
    <message>
        <source>Failed to fetch recovery data info: </source>
        <translation>Não foi possível obter as informações dos dados de recuperação: </translation>
    </message>
    <message>
        <source>Downloading recovery data...</source>
        <translation>Baixando os dados de recuperação…</translation>
    </message>
    <message>
        <source>Failed to download recovery data.</source>
        <translation>Não foi possível baixar os dados de recuperação.</translation>
    </message>
    <message>
        <source>Extracting recovery data...</source>
        <translation>Extraindo os dados de recuperação…</translation>
    </message>
    <message>
        <source>Failed to extract recovery data.</source>
        <translation>Não foi possível extrair os dados de recuperação.</translation>
    </message>
    <message>
        <source>Formatting storage...</source>
        <translation>Formatando o armazenamento…</translation>
    </message>
    <message>
        <source>Formatting storage... (retry %1/%2)</source>
        <translation>Formatando o armazenamento… (tentativa %1/%2)</translation>
    </message>
    <message>
        <source>Switching to OTA mode...</source>
        <translation>Mudando para o modo OTA…</translation>
    </message>
    <message>
        <source>Copying files to device...</source>
        <translation>Copiando arquivos para o dispositivo…</translation>
    </message>
    <message>
        <source>Copying language files...</source>
        <translation>Copiando arquivos de idioma…</translation>
    </message>
    <message>
        <source>Copying language files... (%1/%2)</source>
        <translation>Copiando arquivos de idioma… (%1/%2)</translation>
    </message>
    <message>
        <source>Finishing writing to device...</source>
        <translation>Concluindo a gravação no dispositivo…</translation>
    </message>
    <message>
        <source>Sending recovery command...</source>
        <translation>Enviando o comando de recuperação…</translation>
    </message>
    <message>
        <source>Waiting for device to mount...</source>
        <translation>Aguardando a montagem do dispositivo…</translation>
    </message>
    <message>
        <source>Device did not mount after recovery command. Please reconnect and try again.</source>
        <translation>O dispositivo não foi montado após o comando de recuperação. Conecte-o novamente e tente outra vez.</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the recovery command.</source>
        <translation>O dispositivo não respondeu ao comando de recuperação.</translation>
    </message>
    <message>
        <source>Finishing recovery...</source>
        <translation>Concluindo a recuperação…</translation>
    </message>
    <message>
        <source>The device didn&apos;t confirm that recovery finished.</source>
        <translation>O dispositivo não confirmou que a recuperação terminou.</translation>
    </message>
    <message>
        <source>Recovery data did not land at the device root as expected. Please try again.</source>
        <translation>Os dados de recuperação não chegaram à raiz do dispositivo como esperado. Tente novamente.</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>A operação foi cancelada.</translation>
    </message>
    <message>
        <source>Finishing update...</source>
        <translation>Concluindo a atualização…</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond to the update command.</source>
        <translation>O dispositivo não respondeu ao comando de atualização.</translation>
    </message>
    <message>
        <source>The device storage isn&apos;t available.</source>
        <translation>O armazenamento do dispositivo não está disponível.</translation>
    </message>
    <message>
        <source>Not enough space on the device for the update. Delete some photos or videos and try again.</source>
        <translation>Não há espaço suficiente no dispositivo para a atualização. Exclua algumas fotos ou vídeos e tente novamente.</translation>
    </message>
    <message>
        <source>Failed to copy the update to the device.</source>
        <translation>Não foi possível copiar a atualização para o dispositivo.</translation>
    </message>
    <message>
        <source>The device storage became unavailable while copying the update.</source>
        <translation>O armazenamento do dispositivo ficou indisponível durante a cópia da atualização.</translation>
    </message>
    <message>
        <source>The device reports firmware %1 after the update, not %2.</source>
        <translation>Após a atualização, o dispositivo informa o firmware %1, e não %2.</translation>
    </message>
    <message>
        <source>The device didn&apos;t restart after the update.</source>
        <translation>O dispositivo não reiniciou após a atualização.</translation>
    </message>
    <message numerus="yes">
        <source>%n files couldn&apos;t be copied to the device.</source>
        <translation>
            <numerusform>Não foi possível copiar %n arquivo para o dispositivo.</numerusform>
            <numerusform>Não foi possível copiar %n arquivos para o dispositivo.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FirmwareErrorDialog</name>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpToDateDialog</name>
    <message>
        <source>Already the latest firmware.</source>
        <translation>O firmware já está na versão mais recente.</translation>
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
        <translation>Pronto para atualizar para a versão mais recente.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFailedDialog</name>
    <message>
        <source>Update failed.</source>
        <translation>Falha na atualização.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateProgressCard</name>
    <message>
        <source>During firmware update, please do not disconnect the USB cable,</source>
        <translation>Durante a atualização do firmware, não desconecte o cabo USB;</translation>
    </message>
    <message>
        <source>otherwise the device update may fail.</source>
        <translation>caso contrário, a atualização do dispositivo pode falhar.</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateSuccessDialog</name>
    <message>
        <source>The new firmware has finished downloading. Please tap the device screen to start the update.</source>
        <translation>O download do novo firmware foi concluído. Toque na tela do dispositivo para iniciar a atualização.</translation>
    </message>
</context>
<context>
    <name>FirmwareValidationFailedDialog</name>
    <message>
        <source>Verification Failed</source>
        <translation>Falha na verificação</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Dispensar</translation>
    </message>
</context>
<context>
    <name>ForceUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation>Atualização necessária</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Atualizar agora</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Reiniciando…</translation>
    </message>
    <message>
        <source>Download Installer</source>
        <translation>Baixar instalador</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Enviar feedback</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordView</name>
    <message>
        <source>EMAIL ADDRESS</source>
        <translation>ENDEREÇO DE E-MAIL</translation>
    </message>
    <message>
        <source>RESET CODE</source>
        <translation>CÓDIGO DE REDEFINIÇÃO</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>Código de 6 dígitos</translation>
    </message>
    <message>
        <source>NEW PASSWORD</source>
        <translation>NOVA SENHA</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nova senha</translation>
    </message>
    <message>
        <source>CONFIRM NEW PASSWORD</source>
        <translation>CONFIRME A NOVA SENHA</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirme a nova senha</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>As senhas não coincidem.</translation>
    </message>
    <message>
        <source>You can now sign in with your new password.</source>
        <translation>Agora você pode entrar com sua nova senha.</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>Enviar código</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Redefinir senha</translation>
    </message>
    <message>
        <source>Back to Sign In</source>
        <translation>Voltar para o login</translation>
    </message>
    <message>
        <source>Didn&apos;t receive a code?</source>
        <translation>Não recebeu o código?</translation>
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
        <translation>Formatação concluída. O armazenamento do dispositivo foi redefinido. Toque na tela do dispositivo para sair.</translation>
    </message>
</context>
<context>
    <name>GoogleAuthError</name>
    <message>
        <source>Token exchange failed: %1</source>
        <translation>Falha na troca do token: %1</translation>
    </message>
    <message>
        <source>Could not start local sign-in listener.</source>
        <translation>Não foi possível iniciar o login local.</translation>
    </message>
    <message>
        <source>Could not build Google sign-in URL.</source>
        <translation>Não foi possível criar o endereço de login do Google.</translation>
    </message>
    <message>
        <source>User cancelled Google sign-in.</source>
        <translation>O usuário cancelou o login com o Google.</translation>
    </message>
    <message>
        <source>Google sign-in response failed validation.</source>
        <translation>A resposta do login com o Google não é válida.</translation>
    </message>
    <message>
        <source>Google sign-in timed out.</source>
        <translation>O login com o Google expirou.</translation>
    </message>
</context>
<context>
    <name>ImportFailedDialog</name>
    <message>
        <source>Import Failed</source>
        <translation>Falha na importação</translation>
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
        <translation>Os serviços de localização estão desativados para este app, por isso a cidade padrão pode não ser precisa.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Configurações</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Access your workspace</source>
        <translation>Acesse seu espaço de trabalho</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Endereço de e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>forget password?</source>
        <translation>Esqueceu a senha?</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmar senha</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>As senhas não coincidem</translation>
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
        <translation>Aguardando conexão</translation>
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
        <translation>Tem certeza de que deseja sair da conta?</translation>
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
        <translation>Abra o gerenciador de arquivos.</translation>
    </message>
    <message>
        <source>Restart this app and trigger the picker again.</source>
        <translation>Reinicie este app e abra o seletor novamente.</translation>
    </message>
    <message>
        <source>Go to your home folder and open the Videos folder.</source>
        <translation>Vá até sua pasta pessoal e abra a pasta Vídeos.</translation>
    </message>
    <message>
        <source>Check that the videos you want to use are in it, or in folders inside it.</source>
        <translation>Verifique se os vídeos que você quer usar estão nela ou em subpastas dela.</translation>
    </message>
    <message>
        <source>If your videos are kept in another folder, make it your Videos folder with the command &quot;xdg-user-dirs-update --set VIDEOS &lt;folder&gt;&quot;.</source>
        <translation>Se seus vídeos estão em outra pasta, transforme-a na sua pasta Vídeos com o comando &quot;xdg-user-dirs-update --set VIDEOS &lt;pasta&gt;&quot;.</translation>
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
        <translation>Por que meus vídeos não aparecem no seletor de fotos?</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Excluir (%1)</translation>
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
        <translation>%1 fundos</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Nenhum dispositivo</translation>
    </message>
    <message>
        <source>Connect the ombrix device to view files.</source>
        <translation>Conecte o dispositivo ombrix para ver os arquivos.</translation>
    </message>
    <message>
        <source>Access Needed</source>
        <translation>Acesso necessário</translation>
    </message>
    <message>
        <source>Korvel doesn&apos;t have permission to read the device storage. Unmount or unplug the device and connect it again, so that your desktop mounts it for you.</source>
        <translation>O Korvel não tem permissão para ler o armazenamento do dispositivo. Desmonte ou desconecte o dispositivo e conecte-o novamente para que sua área de trabalho o monte para você.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Mostrar no gerenciador de arquivos</translation>
    </message>
    <message>
        <source>Mounting…</source>
        <translation>Montando…</translation>
    </message>
    <message>
        <source>Waiting for the volume to become available.</source>
        <translation>Aguardando o volume ficar disponível.</translation>
    </message>
    <message>
        <source>Device Not Ready</source>
        <translation>Dispositivo não está pronto</translation>
    </message>
    <message>
        <source>The device didn&apos;t respond. Make sure it&apos;s connected, then try again.</source>
        <translation>O dispositivo não respondeu. Verifique se ele está conectado e tente novamente.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Preparing Device…</source>
        <translation>Preparando o dispositivo…</translation>
    </message>
    <message>
        <source>Waiting for the device to get ready.</source>
        <translation>Aguardando o dispositivo ficar pronto.</translation>
    </message>
    <message>
        <source>Empty Folder</source>
        <translation>Pasta vazia</translation>
    </message>
    <message>
        <source>No files found on the device.</source>
        <translation>Nenhum arquivo encontrado no dispositivo.</translation>
    </message>
    <message>
        <source>Storage is full. The device can store up to %1.</source>
        <translation>O armazenamento está cheio. O dispositivo pode guardar até %1.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imagens</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>Could not extract a frame from the video.</source>
        <translation>Não foi possível extrair um quadro do vídeo.</translation>
    </message>
    <message>
        <source>Converting to 360×360 AVI…</source>
        <translation>Convertendo para AVI 360 × 360…</translation>
    </message>
    <message>
        <source>These files can&apos;t be added to this page.</source>
        <translation>Esses arquivos não podem ser adicionados a esta página.</translation>
    </message>
    <message>
        <source>This file format is not supported. Supported formats: %1</source>
        <translation>Este formato de arquivo não é compatível. Formatos compatíveis: %1</translation>
    </message>
    <message>
        <source>Adding photos… %1 / %2</source>
        <translation>Adicionando fotos… %1 / %2</translation>
    </message>
    <message>
        <source>Could not open the source file.</source>
        <translation>Não foi possível abrir o arquivo de origem.</translation>
    </message>
    <message>
        <source>Could not load the image from Photos.</source>
        <translation>Não foi possível carregar a imagem de Fotos.</translation>
    </message>
    <message>
        <source>Could not load the video from Photos.</source>
        <translation>Não foi possível carregar o vídeo de Fotos.</translation>
    </message>
    <message>
        <source>Loading video from Photos…</source>
        <translation>Carregando vídeo de Fotos…</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>From Files</source>
        <translation>De Arquivos</translation>
    </message>
    <message numerus="yes">
        <source>%n image(s) could not be imported.</source>
        <translation>
            <numerusform>Não foi possível importar %n imagem.</numerusform>
            <numerusform>Não foi possível importar %n imagens.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device was disconnected.</source>
        <translation>O dispositivo foi desconectado.</translation>
    </message>
    <message>
        <source>The file is on the device, but Korvel could not save its import history, so it cannot be cropped again from the original later: %1</source>
        <translation>O arquivo está no dispositivo, mas o Korvel não conseguiu salvar o histórico de importação, então ele não poderá ser recortado novamente a partir do original depois: %1</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>O dispositivo está cheio.</translation>
    </message>
</context>
<context>
    <name>MediaGridView</name>
    <message>
        <source>These files will be permanently removed from the device.</source>
        <translation>Estes arquivos serão removidos permanentemente do dispositivo.</translation>
    </message>
    <message>
        <source>A name can&apos;t contain / \ : * ? &quot; &lt; &gt; | or control characters.</source>
        <translation>Um nome não pode conter / \ : * ? &quot; &lt; &gt; | nem caracteres de controle.</translation>
    </message>
    <message>
        <source>A name can&apos;t be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Um nome não pode ser &quot;.&quot; nem &quot;..&quot;.</translation>
    </message>
    <message>
        <source>A name can&apos;t end with a dot or a space.</source>
        <translation>Um nome não pode terminar com ponto ou espaço.</translation>
    </message>
    <message>
        <source>This name is too long.</source>
        <translation>Este nome é longo demais.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be deleted.</source>
        <translation>
            <numerusform>Não foi possível excluir %n arquivo.</numerusform>
            <numerusform>Não foi possível excluir %n arquivos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n items?</source>
        <translation>
            <numerusform>Excluir %n item?</numerusform>
            <numerusform>Excluir %n itens?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaHeader</name>
    <message>
        <source>From Files</source>
        <translation>De Arquivos</translation>
    </message>
    <message>
        <source>From Photos</source>
        <translation>De Fotos</translation>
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
        <translation>Abrir o Korvel</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Abrir ao iniciar sessão</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
</context>
<context>
    <name>NoDevicePlaceholder</name>
    <message>
        <source>No Device</source>
        <translation>Nenhum dispositivo</translation>
    </message>
</context>
<context>
    <name>NoInternetCard</name>
    <message>
        <source>No Internet Connection</source>
        <translation>Sem conexão com a internet</translation>
    </message>
    <message>
        <source>Please check your internet connection or Wi-Fi settings to retrieve your location data.</source>
        <translation>Verifique sua conexão com a internet ou as configurações de Wi-Fi para obter seus dados de localização.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar novamente</translation>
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
        <translation>Tema atualizado.</translation>
    </message>
    <message>
        <source>Thank you for your feedback. We will process it as soon as possible.</source>
        <translation>Obrigado pelo seu feedback. Vamos analisá-lo o mais rápido possível.</translation>
    </message>
    <message>
        <source>Format complete. Device storage has been reset.</source>
        <translation>Formatação concluída. O armazenamento do dispositivo foi redefinido.</translation>
    </message>
</context>
<context>
    <name>PairingFailedDialog</name>
    <message>
        <source>Unable to pair with the device.</source>
        <translation>Não foi possível parear com o dispositivo.</translation>
    </message>
    <message>
        <source>Please unplug and reconnect the device, or try again.</source>
        <translation>Desconecte e conecte o dispositivo novamente, ou tente outra vez.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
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
        <translation>Excluir</translation>
    </message>
</context>
<context>
    <name>PictureDecodeError</name>
    <message>
        <source>Could not render the cropped image.</source>
        <translation>Não foi possível gerar a imagem recortada.</translation>
    </message>
    <message>
        <source>Could not open the selected image.</source>
        <translation>Não foi possível abrir a imagem selecionada.</translation>
    </message>
</context>
<context>
    <name>PostFormatRetryDialog</name>
    <message>
        <source>Recovery data transfer failed.</source>
        <translation>Falha na transferência dos dados de recuperação.</translation>
    </message>
    <message>
        <source>The device storage has already been formatted — retrying will not erase it again.</source>
        <translation>O armazenamento do dispositivo já foi formatado — tentar novamente não o apagará outra vez.</translation>
    </message>
    <message>
        <source>Give Up</source>
        <translation>Desistir</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
</context>
<context>
    <name>RecoveryConfirmDialog</name>
    <message>
        <source>Entering Recovery Mode will format the device storage.</source>
        <translation>Entrar no modo de recuperação formatará o armazenamento do dispositivo.</translation>
    </message>
    <message>
        <source>All media files will be permanently deleted.</source>
        <translation>Todos os arquivos de mídia serão excluídos permanentemente.</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Esta ação não pode ser desfeita.</translation>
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
        <translation>Recuperação em andamento. Não desconecte o cabo USB;</translation>
    </message>
    <message>
        <source>otherwise the device may fail to recover.</source>
        <translation>caso contrário, a recuperação do dispositivo pode falhar.</translation>
    </message>
</context>
<context>
    <name>SearchSection</name>
    <message>
        <source>Search location</source>
        <translation>Pesquisar local</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Resultados da pesquisa</translation>
    </message>
</context>
<context>
    <name>SidebarItem</name>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>Gerenciamento do dispositivo</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Gerenciamento de vídeos</translation>
    </message>
    <message>
        <source>Background Management</source>
        <translation>Gerenciamento de fundos</translation>
    </message>
    <message>
        <source>Photo Management</source>
        <translation>Gerenciamento de fotos</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>World Time</source>
        <translation>Horário mundial</translation>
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
        <translation>Fundo</translation>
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
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sair da conta</translation>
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
        <translation>Encerrar modo de armazenamento</translation>
    </message>
    <message>
        <source>Tap the screen</source>
        <translation>Tocar na tela</translation>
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
        <translation>O software já está na versão mais recente.</translation>
    </message>
    <message>
        <source>Ready to update to the latest version.</source>
        <translation>Pronto para atualizar para a versão mais recente.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
</context>
<context>
    <name>StagingBanner</name>
    <message>
        <source>STAGING SERVER — not production</source>
        <translation>SERVIDOR DE TESTES — não é produção</translation>
    </message>
</context>
<context>
    <name>StorageInfoView</name>
    <message>
        <source>Storage</source>
        <translation>Armazenamento</translation>
    </message>
    <message>
        <source>%1 available of %2</source>
        <translation>%1 disponíveis de %2</translation>
    </message>
</context>
<context>
    <name>StorageModeWarningDialog</name>
    <message>
        <source>Press the device button to exit media sync mode.</source>
        <translation>Pressione o botão do dispositivo para sair do modo de sincronização.</translation>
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
        <translation>Falha no envio</translation>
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
        <translation>Enviar</translation>
    </message>
</context>
<context>
    <name>SyncCompleteCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Sincronização concluída</translation>
    </message>
    <message>
        <source>Shows on the device after you leave this page.</source>
        <translation>Aparece no dispositivo depois que você sair desta página.</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Toque na tela do dispositivo para sair</translation>
    </message>
    <message numerus="yes">
        <source>%n items added</source>
        <translation>
            <numerusform>%n item adicionado</numerusform>
            <numerusform>%n itens adicionados</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncDoneCard</name>
    <message>
        <source>Media sync complete</source>
        <translation>Sincronização concluída</translation>
    </message>
    <message>
        <source>Press the device screen to exit</source>
        <translation>Toque na tela do dispositivo para sair</translation>
    </message>
</context>
<context>
    <name>SystemLibraryTipView</name>
    <message>
        <source>Videos not showing in Photos picker?</source>
        <translation>Os vídeos não aparecem no seletor de fotos?</translation>
    </message>
    <message>
        <source>The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.</source>
        <translation>O seletor de fotos mostra apenas suas pastas Imagens e Vídeos. Se seus vídeos estão neste computador, mas não no seletor, eles estão em outra pasta.</translation>
    </message>
    <message>
        <source>How to fix</source>
        <translation>Como resolver</translation>
    </message>
    <message>
        <source>Open Photos</source>
        <translation>Abrir Fotos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>ThemeView</name>
    <message>
        <source>Connect the ombrix device to change the theme.</source>
        <translation>Conecte o dispositivo ombrix para alterar o tema.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pré-visualizar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
</context>
<context>
    <name>ThemeViewModel</name>
    <message>
        <source>Couldn&apos;t change the theme. Please check the device connection and try again.</source>
        <translation>Não foi possível alterar o tema. Verifique a conexão do dispositivo e tente novamente.</translation>
    </message>
</context>
<context>
    <name>USBDeviceManager</name>
    <message>
        <source>Format command failed.</source>
        <translation>Falha no comando de formatação.</translation>
    </message>
    <message>
        <source>No device connected.</source>
        <translation>Nenhum dispositivo conectado.</translation>
    </message>
    <message>
        <source>Could not read disk information.</source>
        <translation>Não foi possível ler as informações do disco.</translation>
    </message>
    <message>
        <source>Device did not remount after formatting.</source>
        <translation>O dispositivo não foi montado novamente após a formatação.</translation>
    </message>
    <message>
        <source>The disk is not the device&apos;s storage; it was not erased.</source>
        <translation>O disco não é o armazenamento do dispositivo; ele não foi apagado.</translation>
    </message>
    <message>
        <source>An erase of the device storage is already running.</source>
        <translation>O armazenamento do dispositivo já está sendo apagado.</translation>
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
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpdateControl</name>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nova versão disponível</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>Atualizar agora</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>Cancelar download</translation>
    </message>
    <message>
        <source>Restarting…</source>
        <translation>Reiniciando…</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
</context>
<context>
    <name>VideoConversionError</name>
    <message>
        <source>The selected file has no video track.</source>
        <translation>O arquivo selecionado não tem faixa de vídeo.</translation>
    </message>
    <message>
        <source>Could not initialise the video converter.</source>
        <translation>Não foi possível iniciar o conversor de vídeo.</translation>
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
        <translation>%1 já está na sua lista.</translation>
    </message>
    <message>
        <source>You can only add up to %1 locations.</source>
        <translation>Você pode adicionar no máximo %1 locais.</translation>
    </message>
    <message>
        <source>Location not found.</source>
        <translation>Local não encontrado.</translation>
    </message>
    <message>
        <source>This location doesn&apos;t have an English name available.</source>
        <translation>Este local não tem um nome em inglês disponível.</translation>
    </message>
</context>
<context>
    <name>WorldTimeView</name>
    <message>
        <source>Connect the ombrix device to manage world time.</source>
        <translation>Conecte o dispositivo ombrix para gerenciar o horário mundial.</translation>
    </message>
</context>
<context>
    <name>korvel::AboutModel</name>
    <message>
        <source>Terms of Use</source>
        <translation>Termos de Uso</translation>
    </message>
    <message>
        <source>This application&apos;s terms of use.</source>
        <translation>Os termos de uso deste aplicativo.</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de Privacidade</translation>
    </message>
    <message>
        <source>This application&apos;s privacy policy.</source>
        <translation>A política de privacidade deste aplicativo.</translation>
    </message>
    <message>
        <source>City Data</source>
        <translation>Dados de cidades</translation>
    </message>
    <message>
        <source>City names from GeoNames (CC BY 4.0); time zones from the tz database.</source>
        <translation>Nomes de cidades do GeoNames (CC BY 4.0); fusos horários do banco de dados tz.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Baixando…</translation>
    </message>
</context>
<context>
    <name>korvel::AccountDialogController</name>
    <message>
        <source>Incorrect current password.</source>
        <translation>A senha atual está incorreta.</translation>
    </message>
    <message>
        <source>New password must be different from the current password.</source>
        <translation>A nova senha deve ser diferente da senha atual.</translation>
    </message>
    <message>
        <source>The new passwords do not match.</source>
        <translation>As novas senhas não coincidem.</translation>
    </message>
</context>
<context>
    <name>korvel::AppLaunchDelegate</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Não foi possível reiniciar o Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateInstaller</name>
    <message>
        <source>Korvel could not be restarted.</source>
        <translation>Não foi possível reiniciar o Korvel.</translation>
    </message>
</context>
<context>
    <name>korvel::AppUpdateManager</name>
    <message>
        <source>The download stalled and timed out. Check your connection and try again.</source>
        <translation>O download parou e o tempo se esgotou. Verifique sua conexão e tente novamente.</translation>
    </message>
    <message>
        <source>This version of Korvel cannot install updates.</source>
        <translation>Esta versão do Korvel não pode instalar atualizações.</translation>
    </message>
</context>
<context>
    <name>korvel::FeedbackPageModel</name>
    <message>
        <source>Suggestions</source>
        <translation>Sugestões</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Outros</translation>
    </message>
</context>
<context>
    <name>korvel::ForceUpdateModel</name>
    <message>
        <source>This version is no longer supported. Update to V%1 or later to continue using Korvel.</source>
        <translation>Esta versão não é mais compatível. Atualize para a V%1 ou posterior para continuar usando o Korvel.</translation>
    </message>
    <message>
        <source>Downloading… %1%</source>
        <translation>Baixando… %1%</translation>
    </message>
    <message>
        <source>No newer version is available to install yet.</source>
        <translation>Ainda não há uma versão mais recente disponível para instalar.</translation>
    </message>
</context>
<context>
    <name>korvel::ForgotPasswordController</name>
    <message>
        <source>Password Reset</source>
        <translation>Senha redefinida</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Esqueci a senha</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>As senhas não coincidem.</translation>
    </message>
</context>
<context>
    <name>korvel::LoginController</name>
    <message>
        <source>Sign up for free</source>
        <translation>Cadastre-se grátis</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Cadastrar-se</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Já tem uma conta?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Não tem uma conta?</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>As senhas não coincidem.</translation>
    </message>
</context>
<context>
    <name>korvel::StorageAccessCoordinator</name>
    <message>
        <source>A device update or recovery is in progress. Please wait until it finishes.</source>
        <translation>Uma atualização ou recuperação do dispositivo está em andamento. Aguarde até que termine.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>An import is in progress. Quit anyway?</source>
        <translation>Uma importação está em andamento. Sair mesmo assim?</translation>
    </message>
    <message>
        <source>If you quit now, the file being imported won&apos;t be saved to the device.</source>
        <translation>Se você sair agora, o arquivo que está sendo importado não será salvo no dispositivo.</translation>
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
        <translation>Escuro</translation>
    </message>
    <message>
        <source>Retro</source>
        <translation>Retrô</translation>
    </message>
</context>
<context>
    <name>korvel::UnopenedAddressNotice</name>
    <message>
        <source>Korvel could not open the folder.</source>
        <translation>O Korvel não conseguiu abrir a pasta.</translation>
    </message>
    <message>
        <source>Korvel could not open your web browser.</source>
        <translation>O Korvel não conseguiu abrir seu navegador.</translation>
    </message>
    <message>
        <source>Open it in your file manager:</source>
        <translation>Abra-a no gerenciador de arquivos:</translation>
    </message>
    <message>
        <source>Copy this address into a web browser:</source>
        <translation>Copie este endereço em um navegador:</translation>
    </message>
</context>
<context>
    <name>korvel::WorldTimeViewModel</name>
    <message>
        <source>You have reached the limit of %1 locations. To add a new location, please delete one of the locations below first.</source>
        <translation>Você atingiu o limite de %1 locais. Para adicionar um novo local, exclua primeiro um dos locais abaixo.</translation>
    </message>
    <message>
        <source>Korvel could not open the location settings.</source>
        <translation>O Korvel não conseguiu abrir as configurações de localização.</translation>
    </message>
    <message>
        <source>Turn on Location Services in your desktop&apos;s privacy settings.</source>
        <translation>Ative os serviços de localização nas configurações de privacidade da sua área de trabalho.</translation>
    </message>
</context>
</TS>

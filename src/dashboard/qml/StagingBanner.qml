import QtQuick

// The strip shown while the staging server is selected. The server-environment setting does not
// exist yet, so the production server is always in use and the strip takes no space.
Item {
    implicitHeight: 0
    visible: false
}

import QtQuick
import Korvel.Firmware

Item {
    required property QtObject environment
    required property QtObject dashboard
}

/*
 * Turns an erase failure into translated text. The lookups share the context "USBDeviceManager"; a
 * text or context changed here no longer matches its translation and appears untranslated.
 */
#include "device/usb/FormatError.h"

#include <QCoreApplication>

namespace korvel {

QString FormatError::description() const
{
    switch (code) {
    case Code::commandFailed:
        // The service's own words are shown as they came, untranslated; an empty message gets the
        // general text.
        return message.isEmpty() ? QCoreApplication::translate("USBDeviceManager", "Format command failed.") : message;
    case Code::noDevice:
        return QCoreApplication::translate("USBDeviceManager", "No device connected.");
    case Code::diskInfoFailed:
        return QCoreApplication::translate("USBDeviceManager", "Could not read disk information.");
    case Code::remountFailed:
        return QCoreApplication::translate("USBDeviceManager", "Device did not remount after formatting.");
    case Code::notDeviceDisk:
        return QCoreApplication::translate(
            "USBDeviceManager", "The disk is not the device's storage; it was not erased.");
    case Code::alreadyRunning:
        return QCoreApplication::translate("USBDeviceManager", "An erase of the device storage is already running.");
    }
    return {};
}

} // namespace korvel

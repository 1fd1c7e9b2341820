#pragma once

#include "device/gate/FilePlacement.h"

#include <QString>

#include <expected>
#include <functional>
#include <system_error>

namespace korvel {

class WriteGate;

// Writes a file under a hidden unique name (TemporarySibling) in the destination's folder, flushes
// it to the medium and moves it into place as `placement` says; on any failure the temporary file
// goes and the destination stays as it was. `writeBody` writes the content to the open descriptor
// and returns no error, or its failure (the flush and the move are then skipped). Returns the path
// the file was placed at, or the first failure. Call inside the write's gate bracket.
//
// The destination's folder is opened refusing a link (ELOOP) and every name is made inside it, so
// nothing is written outside the volume. The move into place is the gate's landing step: when the
// device has taken the storage meanwhile it is refused (ENODEV) and the temporary file is left
// untouched for the leftover sweep at the next grant, since removing it would be a write too.
std::expected<QString, std::error_code> writeFileInPlace(const QString& destination, const FilePlacement& placement,
    const std::function<std::error_code(int fd)>& writeBody, WriteGate& gate);

} // namespace korvel

/*
 * Clears what belongs to the folder shown, while import, conversion and banner fields carry over
 * to the next page.
 */
#include "media/library/MediaPageState.h"

namespace korvel {

void MediaPageState::resetForPageChange()
{
    selectedPaths.clear();
    preSelectionPaths.clear();
    previewURL.reset();
    cropEdit.reset();
    highlightedPath.reset();
    anchorPath.reset();
    renameTarget.reset();
    dragRect.reset();
    cellFrames.clear();
}

} // namespace korvel

import QtQuick
import QtQuick.Layouts
import Korvel.WorldTime

// The featured card of the first city and a row per city. Pressing a row and moving drags it:
// each row the pointer enters takes its place.
ColumnLayout {
    id: area

    required property WorldTimeViewModel model

    // Gives the keyboard to the row at that place, or the last one when the list is shorter.
    function focusRow(index) {
        const row = rows.itemAt(Math.min(index, rows.count - 1))
        if (row && row.visible)
            row.forceActiveFocus(Qt.TabFocusReason)
    }

    spacing: 12

    FeaturedCityCard {
        objectName: "featuredCard"
        Layout.fillWidth: true
        visible: area.model.hasFeaturedCity
        model: area.model
    }

    Repeater {
        id: rows
        model: area.model.cities
        delegate: CityRow {
            id: row
            required property int index
            objectName: "cityRow_" + cityId
            Layout.fillWidth: true
            opacity: isDragging ? 0.45 : 1
            onDeleteClicked: {
                // The rows are made anew without the city: a keyboard that was on this one goes on
                // at the row that takes its place. This row goes with the city, so what the
                // handler needs afterwards is taken first.
                const place = index
                const hadKeys = row.hasKeyFocus
                const list = area
                list.model.deleteCity(cityId)
                if (hadKeys)
                    Qt.callLater(list.focusRow, place)
            }
            onMoveClicked: (step) => area.model.moveCityBy(cityId, step)

            MouseArea {
                anchors.fill: parent
                anchors.rightMargin: 56 // the delete control takes its own clicks
                // The page scrolls in a Flickable, which would take a vertical drag over as a
                // scroll of its own; the row keeps the pointer until it is released.
                preventStealing: true
                property point pressedAt
                property bool dragging: false
                // The row under the pointer: a row counts as entered only when the pointer comes
                // to it from another one, not again while the rows are being laid out anew.
                property string underPointer
                cursorShape: dragging ? Qt.ClosedHandCursor : Qt.ArrowCursor
                onPressed: mouse => {
                    pressedAt = Qt.point(mouse.x, mouse.y)
                    dragging = false
                    underPointer = row.cityId
                }
                onPositionChanged: mouse => {
                    if (!dragging && Math.abs(mouse.y - pressedAt.y) > 6) {
                        dragging = true
                        area.model.dragStarted(row.cityId)
                    }
                    if (!dragging)
                        return
                    const p = mapToItem(area, mouse.x, mouse.y)
                    const target = area.childAt(10, p.y)
                    const id = target && target.cityId !== undefined ? target.cityId : ""
                    if (id === "" || id === underPointer)
                        return
                    underPointer = id
                    area.model.dragEntered(id)
                }
                onReleased: { dragging = false; area.model.dragEnded() }
                onCanceled: { dragging = false; area.model.dragEnded() }
            }
        }
    }
}

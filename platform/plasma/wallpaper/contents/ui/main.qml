// The wallpaper: the rain over black, filling the desktop or the lock
// screen. The shell or the greeter owns all input; the rain takes none.
import QtQuick 2.15
import org.zelvar.rain 1.0

Rectangle {
    id: root
    color: "black"

    Rain {
        anchors.fill: parent
    }
}

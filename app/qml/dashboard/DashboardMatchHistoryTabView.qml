import QtQuick

// The dashboard's match-history tab; its list and match detail come later. Built anew
// each time the tab is chosen.
Item {
    objectName: "dashboardMatchHistoryTab"
    property var hub: null
    implicitHeight: 1
}

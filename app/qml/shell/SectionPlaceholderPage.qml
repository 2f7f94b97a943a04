import QtQuick
import Lumarok.Kit

// The page of a section whose screen is not built yet: the scaffold with the section's
// title.
LumarokFeaturePage {
    objectName: "sectionPlaceholderPage"
    required property string sectionTitleKey
    titleKey: sectionTitleKey
    ornamentStyle: CrystalOrnamentView.Muted

    LocalizedText {
        key: "shell.section.placeholder"
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textSecondary
    }
}

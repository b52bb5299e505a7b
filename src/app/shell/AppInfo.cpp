/*
 * Describes the app to the runtime in one constant record, built on the first call and shared by
 * later ones.
 */
#include "app/shell/AppInfo.h"

// The reference stays valid for the rest of the run, since the record is a local static. In the
// font table, order matters for the first entry, which also stands in for unknown names.
// "KrutiDev" and "Devanagari" share one face and differ only in the name and the last flag, so
// merging them would lose that difference.
const rt::AppDescription& appDescription() {
    static const rt::AppDescription app = [] {
        rt::AppDescription d;
        d.title = "ABC Play";
        d.dataFolder = "abcplay";
        d.stageWidth = 600;
        // The system's font names, mapped to the shipped faces. Source Sans first: it serves any
        // other name.
        d.fonts = {
            {"SourceSans",
             "SourceSans3-Regular.ttf",
             {"/usr/share/fonts/opentype/source-sans/SourceSans3-Regular.otf",
              "/usr/share/fonts/truetype/source-sans/SourceSans3-Regular.ttf",
              "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"},
             "",
             false},
            {"CeesHand",
             "Andika-Regular.ttf",
             {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf"},
             "",
             false},
            {"MyriadPro",
             "OpenSans-Regular.ttf",
             {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"},
             "",
             false},
            {"KrutiDev",
             "NotoSansDevanagari-Regular.ttf",
             {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"},
             "Deva",
             true},
            // Unicode Devanagari: a pack's own texts (dialogs, captions, digits).
            {"Devanagari",
             "NotoSansDevanagari-Regular.ttf",
             {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"},
             "Deva",
             false},
        };
        return d;
    }();
    return app;
}

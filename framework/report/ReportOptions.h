#pragma once

#include <QString>

namespace qv {

enum class TZoomMode { Default, WholePage, PageWidth };

struct TPrintOptions {
    QString printer;  // empty: the system's default printer
    int copies = 1;
    bool showDialog = true;
};

struct TPreviewOptions {
    TZoomMode zoomMode = TZoomMode::Default;
    double zoom = 1;
};

}  // namespace qv

#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSizeF>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;

namespace qv {

class TPdfFont;

// What a page's painting gives the document: its content (compressed) and the resources it
// names.
struct TPdfPageContent {
    QByteArray content;
    QSizeF sizeInPoints;
    std::vector<int> fonts;   // object numbers, each named /F<number> in the content
    std::vector<int> images;  // object numbers, each named /Im<number> in the content
};

// One PDF file written straight to its device: the pages in order as they come, then the fonts
// (subset to the glyphs the pages used), the page tree and the cross-reference table. Fonts and
// images are found or added from any thread; pages are written by one thread at a time.
class TPdfDocument {
public:
    explicit TPdfDocument(QIODevice &device);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument &) = delete;
    TPdfDocument &operator=(const TPdfDocument &) = delete;

    // The embedded font that shows the font's text, with the object number its pages name it
    // by; null when the font cannot be embedded.
    struct TFontEntry {
        TPdfFont *font = nullptr;
        int object = 0;
    };
    TFontEntry font(const QFont &font);
    // The object number of the image; an image (or a copy of it) drawn again is written once.
    int image(const QImage &image);

    void writePage(const TPdfPageContent &page);
    // Writes what follows the pages. False when any write failed.
    bool finish();
    bool failed() const { return m_failed; }

    // Deflates at a level that costs little time: a list of thousands of pages spends more in a
    // thorough compression than in everything else.
    static QByteArray compress(const QByteArray &data);

private:
    struct TFont;
    struct TPendingObject {
        int number;
        QByteArray body;  // between "N 0 obj" and "endobj"
    };

    int newObject() { return m_nextObject++; }
    void write(const QByteArray &bytes);
    void writeObject(int number, const QByteArray &body);
    void writeStream(int number, const QByteArray &dictionaryEntries, const QByteArray &data);
    void writeFont(const TFont &font, int index);
    void writeOutlineFont(const TPdfFont &font, int object);
    void writePendingObjects();

    QIODevice &m_device;
    qint64 m_position = 0;
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_nextObject{3};  // 1 is the catalog, 2 the page tree
    std::vector<qint64> m_offsets;
    std::vector<int> m_pages;

    std::mutex m_resourcesMutex;  // guards what follows
    std::vector<std::unique_ptr<TFont>> m_fonts;
    std::vector<std::pair<qint64, int>> m_images;  // image cache key, object number
    std::vector<TPendingObject> m_pending;
};

}  // namespace qv

#include "app/image_readers_warm_up.h"

#include <QBuffer>
#include <QImageReader>

namespace quillon {

ImageReadersWarmUp::ImageReadersWarmUp() {
    loader_ = std::thread([] {
        // Asked about a format they do not read, the readers are each loaded and asked in
        // turn, as the first real picture would; the loader hands them to the main thread.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader reader(&nothing, "png");
        reader.canRead();
    });
}

ImageReadersWarmUp::~ImageReadersWarmUp() {
    if (loader_.joinable())
        loader_.join();
}

} // namespace quillon

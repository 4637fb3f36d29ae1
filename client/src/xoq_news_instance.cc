#include "xoq_news.h"
#include "xoq_data_local.h"

// The program's news starts from the marker the local data holds, and leaves every update
// notice there for the rest of the program.
XoqNews *XoqNews::instance()
{
    static XoqNews *news = [] {
        XoqDataLocal *local = XoqDataLocal::instance();
        auto *created = new XoqNews(nullptr, local->lastNewsTime, local->lastNewsId);
        QObject::connect(created, &XoqNews::haveUpdate, local,
                         [local](const DataToUpdate &data) { local->updateData = data; });
        return created;
    }();
    return news;
}

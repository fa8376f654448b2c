// File addresses are read by the game on every build, in the first input phase that sees them,
// with the words libcurl used for a file it could not read, so the logs stay as they were.
#include "platform/core/FileRead.h"
#include "platform/net/WebRequests.h"

namespace engine {
namespace {

// What a file transfer's handle points at while it waits to be read.
char fileTransfer;

}  // namespace

bool WebRequests::startFileTransfer(WebRequest& request, const std::string& scheme,
                                    const std::string& url) {
    if (scheme != "file") return false;
    request.body_ = url;  // where to read it from, until it is read
    request.handle_ = &fileTransfer;
    return true;
}

bool WebRequests::isFileTransfer(const WebRequest& request) {
    return request.handle_ == &fileTransfer;
}

void WebRequests::readFileTransfers() {
    const std::vector<WebRequest*> moving = active_;
    for (WebRequest* request : moving) {
        if (!isFileTransfer(*request)) continue;
        const std::string path = request->body_.substr(7);  // after "file://"
        request->body_.clear();
        request->handle_ = nullptr;
        std::string reason;
        switch (readRegularFile(path, request->maxBytes_, request->body_, reason)) {
            case FileFault::None:
                finish(*request, {});
                break;
            case FileFault::TooLarge:
                finish(*request, request->url_ + ": the response is over " +
                                     std::to_string(request->maxBytes_) + " bytes");
                break;
            default:
                finish(*request, request->url_ +
                                     ": Couldn't read a file:// file (Couldn't open file " + path +
                                     ")");
                break;
        }
    }
}

}  // namespace engine

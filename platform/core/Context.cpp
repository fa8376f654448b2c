#include "platform/core/Context.h"

#include <cassert>

namespace engine {
namespace {

Context* currentContext = nullptr;

}  // namespace

Context::Context() : previous_(currentContext) {
    currentContext = this;
}

Context::~Context() {
    // Newest first: a service made later may use an earlier one on its way out. Each is emptied
    // before it leaves the list, so nothing finds a service half destroyed.
    while (!services_.empty()) {
        std::shared_ptr<void> leaving = std::move(services_.back().second);
        leaving.reset();
        services_.pop_back();
    }
    if (currentContext == this) currentContext = previous_;
}

Context& Context::current() {
    assert(currentContext && "no context: build an engine or a Context first");
    return *currentContext;
}

Context* Context::currentOrNull() {
    return currentContext;
}

ContextUse::ContextUse()
    : owned_(Context::currentOrNull() ? nullptr : std::make_unique<Context>()),
      context_(owned_ ? owned_.get() : &Context::current()) {}

}  // namespace engine

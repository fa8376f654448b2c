#pragma once

#include <functional>
#include <optional>

#include "platform/ads/AdTypes.h"

namespace engine::ads {

// The consent service's form, once loaded. Showing it reports back when the user has made a
// choice and the form is gone, or when it could not be shown.
class ConsentForm {
public:
    using Dismissed = std::function<void(const std::optional<FormError>& error)>;

    virtual ~ConsentForm() = default;
    virtual void show(Dismissed dismissed) = 0;
};

}  // namespace engine::ads

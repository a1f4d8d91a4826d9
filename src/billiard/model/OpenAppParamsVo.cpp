/*
 * Builds the typed AMF object for the launch parameters under the class alias, with absent
 * optional fields as default AMF values.
 */
#include "billiard/model/OpenAppParamsVo.h"

namespace billiard {

platform::AmfValue OpenAppParamsVo::toAmf() const {
    using platform::AmfValue;
    auto o = platform::makeAmfObject(ALIAS);
    // Stays a default value without request ids, which keeps "none given" distinct from an empty
    // array.
    AmfValue ids;
    if (requestIds) {
        auto a = platform::makeAmfArray();
        for (const auto& id : *requestIds) a->dense.emplace_back(id);
        ids = a;
    }
    o->sealed = {{"url", url},
                 {"actionId", actionId},
                 {"reason", reason},
                 {"requestType", requestType},
                 {"requestIds", ids},
                 {"trickId", trickId ? AmfValue(*trickId) : AmfValue()},
                 {"reviewId", reviewId ? AmfValue(*reviewId) : AmfValue()}};
    return o;
}

}  // namespace billiard

/*
 * Parses the whole text first, so S is filled from a complete set of texts or not at all.
 */
#include "billiard/LangCfgLoader.h"

#include "billiard/configs/S.h"
#include "common/utils/LangXmlUtils.h"

namespace billiard {

bool LangCfgLoader::initLangCfg(const std::string& xmlText) {
    auto texts = common::LangXmlUtils::readStrings(xmlText);
    if (!texts) return false;
    S::initLangCfg(*texts);
    return true;
}

}  // namespace billiard

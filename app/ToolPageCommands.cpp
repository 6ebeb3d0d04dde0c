// The commands that open tool pages, one per page class, shared by the tool bar, the menu and
// the navigation page.
#include "app/MainForm.h"
#include "overview/ui/OverviewPage.h"
#include "ranking/ui/RankQueryPage.h"
#include "tools/ui/CompetitorPage.h"
#include "tools/ui/DensityPage.h"
#include "tools/ui/FriendLinkPage.h"
#include "tools/ui/RecentIndexingPage.h"
#include "tools/ui/RelatedKeywordsPage.h"
#include "tools/ui/SpiderViewPage.h"

namespace tandor {

void TMainForm::OpenRankPage(QToolButton* enable) { OpenToolPage<TFrame_guanjianzichaxun>(enable); }
void TMainForm::OpenOverviewPage(QToolButton* enable) { OpenToolPage<TFramezonghechaxun>(enable); }
void TMainForm::OpenRelatedKeywordsPage() { OpenToolPage<TFrame_BDzhishu>(); }
void TMainForm::OpenFriendLinkPage() { OpenToolPage<TFrame_YoulianJianCe>(); }
void TMainForm::OpenRecentIndexingPage() { OpenToolPage<TFrame_BaiDuZuiJinShouLu>(); }
void TMainForm::OpenSpiderViewPage() { OpenToolPage<TFrame_MoNiZhuaQu>(); }
void TMainForm::OpenCompetitorPage() { OpenToolPage<TFrame_duishoufenxi>(); }
void TMainForm::OpenDensityPage() { OpenToolPage<TFrame_MiDuChaXun>(); }

}  // namespace tandor

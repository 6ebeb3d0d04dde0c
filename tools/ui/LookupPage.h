#pragma once
// The shape shared by the lookup tool pages: a title, the site picker, a start button, a group of
// read-only result fields and hidden page panes. A query sends each pane to its page and shows
// "数据查询中." in the fields; each pane's completion fills the fields of its own page with the
// cuts of the query that sent it, or with the text for a page that could not be opened.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <vector>

#include "platform/ui/ToolPage.h"
#include "tools/MarkerLookups.h"

namespace tandor {

class PagePane;

class TLookupPage : public ToolPage {
  Q_OBJECT
 public:
  ~TLookupPage() override;

  QComboBox* cweb;        // site picker
  QPushButton* sBitBtn1;  // starts the query
  QGroupBox* sGroupBox2;  // holds the result fields

  virtual void sBitBtn1Click() = 0;

 protected:
  // The page's own object name, title, start button and result group; a large button spans two
  // input rows.
  TLookupPage(QWidget* owner, const char* objectName, const QString& title, const QString& button,
              bool largeButton, const QString& groupTitle);

  void FrameResize() override;

  // A hidden, silent pane named WebBrowser<number> that refuses new windows, reporting its
  // completions to the given handler. Its page fills the fields, in the order of the cuts of its
  // request. Panes are sent to the requests of a query in the order they were added.
  PagePane* addPane(int number, std::vector<QWidget*> fields,
                    const std::function<void()>& documentComplete);

  // False, after telling the user and putting the focus into the picker, when it is empty.
  bool siteGiven();
  // Sends each pane of the page, in the order of the panes, to its request's page.
  void startLookups(const std::vector<LookupRequest>& requests);
  // Fills the fields of the pane's page from what the pane read.
  void fillFields(PagePane* pane);

  // A label and a read-only edit in one row of a parent; the edit starts at labelWidth.
  QLineEdit* resultEdit(QWidget* parent, const char* name, const QString& caption, int top,
                        int width, int labelWidth = 110);

 private:
  struct Lookup {
    PagePane* pane;
    std::vector<QWidget*> fields;
    std::vector<FieldCut> cuts;  // of the query that sent the pane
    PageKind kind = PageKind::RecentIndexing;
  };
  Lookup* lookupOf(const PagePane* pane);

  std::vector<Lookup> lookups_;
};

}  // namespace tandor

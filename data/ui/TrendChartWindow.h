#pragma once
// A window with one trend chart: a picker of what the chart is about, the chart itself, and a
// button that saves the chart as a PNG picture. Each point's tip shows its date and its text as
// stored; values that could not be read show as markers on a line of their own.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDialog>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QHash>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>

#include "data/TrendSeries.h"

namespace tandor {

// The lines of a trend: one polyline per unbroken run, drawn in the plot area against the axes
// of the series that holds the points. One item for all runs, however many the gaps make.
class RunLines final : public QGraphicsItem {
 public:
  RunLines(QChart* chart, QXYSeries* points, std::vector<QList<QPointF>> runs,
           const QColor& colour);
  const std::vector<QList<QPointF>>& runs() const { return runs_; }
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  void plotAreaChanged();

 private:
  QChart* chart_;
  QXYSeries* points_;
  std::vector<QList<QPointF>> runs_;
  QPen pen_;
};

// One trend as drawn: its readable values as points (named in the legend) joined by lines in
// runs, and its unreadable ones as markers on a line of their own.
struct DrawnLine {
  QLineSeries* points = nullptr;
  RunLines* lines = nullptr;
  QScatterSeries* gaps = nullptr;
};

class TrendChartWindow : public QDialog {
  Q_OBJECT
 public:
  TrendChartWindow(QWidget* parent, const QString& caption, const QString& pickerLabel);

  QComboBox* subjectPicker;  // what the chart is about
  QChartView* chartView;
  QPushButton* savePicture;  // 保存图片

  QChart* chart() const { return chartView->chart(); }
  // The tip of a point of one of the chart's series: the date and the stored text.
  QString pointTip(const QXYSeries* series, const QPointF& point) const;
  // The tip of the shown point under a place of the chart view's viewport (within a few pixels),
  // or empty when no point is there. The chart shows it where the mouse rests.
  QString tipAt(const QPoint& viewportPosition) const;
  // Asks for a file name and saves the chart as it is drawn now.
  void savePictureClick();

 protected:
  // Empties the chart and gives it a date axis at the bottom over the samples' days.
  QDateTimeAxis* resetChart(const std::vector<const TrendLine*>& lines);
  // Draws a line against the axes: its points as a series named after the line, its runs joined,
  // the gaps as markers at gapLevel under gapName.
  DrawnLine drawLine(const TrendLine& line, const QString& name, const QString& gapName,
                     const QColor& colour, QAbstractAxis* xAxis, QAbstractAxis* yAxis,
                     double gapLevel);
  // Shows or hides a drawn line with its gaps; the legend keeps one entry per line.
  void setLineVisible(const DrawnLine& line, bool visible, bool gapsInLegend);
  QHBoxLayout* optionsRow;  // below the picker, for the window's own switches
  // The colour of a chart's line by its place: ten that tell apart, then again from the first.
  static QColor LineColour(std::size_t index);
  virtual QString pictureName() const = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchPoints(QXYSeries* series, std::vector<TrendSample> samples);
  // Each series' samples in time order; a point's tip is made when it is asked for.
  QHash<const QXYSeries*, std::vector<TrendSample>> samples_;
  std::vector<RunLines*> runLines_;  // owned by the chart's scene item, deleted on a new drawing
};

}  // namespace tandor

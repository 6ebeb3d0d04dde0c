#pragma once
// A window with one trend chart: a picker of what the chart is about, the chart itself, and a
// button that saves the chart as a PNG picture. Each point's tip shows its date and its text as
// stored; values that could not be read show as markers on a line of their own.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>

#include "data/TrendSeries.h"

namespace tandor {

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
  // Asks for a file name and saves the chart as it is drawn now.
  void savePictureClick();

 protected:
  struct DrawnLine {
    QList<QLineSeries*> runs;
    QScatterSeries* gaps = nullptr;
  };
  // Empties the chart and gives it a date axis at the bottom over the samples' days.
  QDateTimeAxis* resetChart(const std::vector<const TrendLine*>& lines);
  // Draws a line against the axes: each run as a line series named after the line (only the
  // first shows in the legend), the gaps as markers at gapLevel under gapName.
  DrawnLine drawLine(const TrendLine& line, const QString& name, const QString& gapName,
                     const QColor& colour, QAbstractAxis* xAxis, QAbstractAxis* yAxis,
                     double gapLevel);
  // Shows or hides a drawn line with its gaps; the legend keeps one entry per line.
  void setLineVisible(const DrawnLine& line, bool visible, bool gapsInLegend);
  QHBoxLayout* optionsRow;  // below the picker, for the window's own switches
  virtual QString pictureName() const = 0;

 private:
  void watchPoints(QXYSeries* series, const std::vector<TrendSample>& samples);
  QHash<const QXYSeries*, QHash<qint64, QString>> tips_;
};

}  // namespace tandor

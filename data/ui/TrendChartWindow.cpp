#include "data/ui/TrendChartWindow.h"

#include <QCursor>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegendMarker>
#include <QToolTip>
#include <QVBoxLayout>
#include <stdexcept>

#include "data/FieldValue.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

QString dateText(const QDateTime& at) {
  return DisplayText(FieldKind::DateTime, StoredValue(FieldKind::DateTime, at));
}

qreal xOf(const QDateTime& at) { return static_cast<qreal>(at.toMSecsSinceEpoch()); }

}  // namespace

TrendChartWindow::TrendChartWindow(QWidget* parent, const QString& caption,
                                   const QString& pickerLabel)
    : QDialog(parent) {
  setWindowTitle(caption);
  resize(780, 500);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(pickerLabel, this));
  subjectPicker = new QComboBox(this);
  subjectPicker->setObjectName(QStringLiteral("subjectPicker"));
  subjectPicker->setMinimumWidth(320);
  top->addWidget(subjectPicker);
  top->addStretch();
  savePicture = new QPushButton(QStringLiteral("保存图片"), this);
  savePicture->setObjectName(QStringLiteral("savePicture"));
  top->addWidget(savePicture);
  layout->addLayout(top);
  optionsRow = new QHBoxLayout;
  layout->addLayout(optionsRow);
  chartView = new QChartView(new QChart, this);
  chartView->setObjectName(QStringLiteral("chartView"));
  chartView->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(chartView, 1);
  chart()->legend()->setAlignment(Qt::AlignBottom);

  connect(savePicture, &QPushButton::clicked, this,
          [this] { runCommand([this] { savePictureClick(); }); });
}

QString TrendChartWindow::pointTip(const QXYSeries* series, const QPointF& point) const {
  return tips_.value(series).value(static_cast<qint64>(point.x()));
}

void TrendChartWindow::savePictureClick() {
  // A site or keyword may hold a slash, which a proposed file name cannot.
  QString proposed = pictureName();
  proposed.replace(u'/', u'_').replace(u'\\', u'_');
  const QString path = FileDialogs::instance().save(
      {QStringLiteral("png"), QStringLiteral("PNG图片|*.png"), proposed});
  if (path.isEmpty()) return;
  if (!chartView->grab().save(path, "PNG")) {
    throw std::runtime_error(QStringLiteral("无法写入文件 \"%1\"").arg(path).toStdString());
  }
}

QDateTimeAxis* TrendChartWindow::resetChart(const std::vector<const TrendLine*>& lines) {
  tips_.clear();
  chart()->removeAllSeries();
  for (QAbstractAxis* axis : chart()->axes()) {
    chart()->removeAxis(axis);
    delete axis;
  }
  QDateTime first;
  QDateTime last;
  auto widen = [&first, &last](const TrendSample& sample) {
    if (!first.isValid() || sample.at < first) first = sample.at;
    if (!last.isValid() || sample.at > last) last = sample.at;
  };
  for (const TrendLine* line : lines) {
    for (const auto& run : line->runs) std::for_each(run.begin(), run.end(), widen);
    std::for_each(line->gaps.begin(), line->gaps.end(), widen);
  }
  auto* axis = new QDateTimeAxis;
  axis->setFormat(QStringLiteral("yyyy-M-d"));
  if (first.isValid()) {
    // Whole days from the first day's start to the end of the last; with few days every tick
    // falls on a midnight.
    const QDateTime start = first.date().startOfDay();
    const QDateTime end = last.date().addDays(1).startOfDay();
    axis->setRange(start, end);
    const qint64 days = start.daysTo(end);
    axis->setTickCount(days <= 8 ? static_cast<int>(days) + 1 : 7);
  }
  chart()->addAxis(axis, Qt::AlignBottom);
  return axis;
}

void TrendChartWindow::watchPoints(QXYSeries* series, const std::vector<TrendSample>& samples) {
  QHash<qint64, QString>& tips = tips_[series];
  for (const TrendSample& sample : samples) {
    QString& tip = tips[sample.at.toMSecsSinceEpoch()];
    if (!tip.isEmpty()) tip += u'\n';
    tip += dateText(sample.at) + QStringLiteral("  ") + sample.text;
  }
  connect(series, &QXYSeries::hovered, this, [this, series](const QPointF& point, bool entered) {
    if (entered) {
      QToolTip::showText(QCursor::pos(), pointTip(series, point), chartView);
    } else {
      QToolTip::hideText();
    }
  });
}

TrendChartWindow::DrawnLine TrendChartWindow::drawLine(const TrendLine& line, const QString& name,
                                                       const QString& gapName, const QColor& colour,
                                                       QAbstractAxis* xAxis, QAbstractAxis* yAxis,
                                                       double gapLevel) {
  DrawnLine drawn;
  auto attach = [&](QXYSeries* series) {
    chart()->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  };
  for (const auto& run : line.runs) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setColor(colour);
    series->setPointsVisible(true);
    series->setMarkerSize(4);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(run.size()));
    for (const TrendSample& sample : run) {
      points.append({xOf(sample.at), static_cast<qreal>(*sample.value)});
    }
    series->replace(points);
    attach(series);
    watchPoints(series, run);
    // One legend entry per line, however many runs the gaps cut it into.
    if (!drawn.runs.isEmpty()) {
      for (QLegendMarker* marker : chart()->legend()->markers(series)) marker->setVisible(false);
    }
    drawn.runs.append(series);
  }
  auto* gaps = new QScatterSeries;
  gaps->setName(gapName);
  gaps->setColor(colour.lighter(150));
  gaps->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
  gaps->setMarkerSize(12);
  for (const TrendSample& sample : line.gaps) gaps->append(xOf(sample.at), gapLevel);
  attach(gaps);
  watchPoints(gaps, line.gaps);
  drawn.gaps = gaps;
  return drawn;
}

void TrendChartWindow::setLineVisible(const DrawnLine& line, bool visible, bool gapsInLegend) {
  // The legend follows each series' visibility by itself; only the entries it must not show
  // are hidden again afterwards.
  auto hideFromLegend = [this](QAbstractSeries* series) {
    for (QLegendMarker* marker : chart()->legend()->markers(series)) marker->setVisible(false);
  };
  for (qsizetype i = 0; i < line.runs.size(); ++i) {
    line.runs[i]->setVisible(visible);
    if (i > 0) hideFromLegend(line.runs[i]);
  }
  line.gaps->setVisible(visible);
  if (!gapsInLegend) hideFromLegend(line.gaps);
}

}  // namespace tandor

#include "data/ui/TrendChartWindow.h"

#include <QDateTimeAxis>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "data/FieldValue.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

QString dateText(const QDateTime& at) {
  return DisplayText(FieldKind::DateTime, StoredValue(FieldKind::DateTime, at));
}

// A marker drawn as one picture per point, which the chart paints without an item of its own for
// each point: ten years of daily points stay quick to draw.
QImage MarkerPicture(const QColor& colour, int size, bool triangle) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  if (triangle) {
    painter.drawPolygon(
        QPolygonF{{size / 2.0, 0.0}, {double(size), double(size)}, {0.0, double(size)}});
  } else {
    painter.drawEllipse(QRectF(0, 0, size, size));
  }
  return picture;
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

  // Tips follow the mouse over the markers, which the chart does not report for markers drawn as
  // pictures.
  chartView->setMouseTracking(true);
  chartView->viewport()->setMouseTracking(true);
  chartView->viewport()->installEventFilter(this);
  connect(chart(), &QChart::plotAreaChanged, this, [this] {
    for (RunLines* lines : runLines_) lines->plotAreaChanged();
  });
  connect(savePicture, &QPushButton::clicked, this,
          [this] { runCommand([this] { savePictureClick(); }); });
}

QString TrendChartWindow::pointTip(const QXYSeries* series, const QPointF& point) const {
  const auto found = samples_.constFind(series);
  if (found == samples_.constEnd()) return {};
  const qint64 at = static_cast<qint64>(point.x());
  auto sample = std::lower_bound(
      found->begin(), found->end(), at,
      [](const TrendSample& s, qint64 msecs) { return s.at.toMSecsSinceEpoch() < msecs; });
  // Samples of one moment share a point; the tip names them all.
  QStringList tips;
  for (; sample != found->end() && sample->at.toMSecsSinceEpoch() == at; ++sample)
    tips << dateText(sample->at) + QStringLiteral("  ") + sample->text;
  return tips.join(u'\n');
}

QString TrendChartWindow::tipAt(const QPoint& viewportPosition) const {
  constexpr qreal kReach = 6;  // pixels around a marker that count as on it
  const QPointF scenePosition = chartView->mapToScene(viewportPosition);
  const QPointF at = chart()->mapFromScene(scenePosition);
  if (!chart()->plotArea().adjusted(-kReach, -kReach, kReach, kReach).contains(at)) return {};
  QString best;
  qreal bestDistance = kReach;
  for (auto it = samples_.constBegin(); it != samples_.constEnd(); ++it) {
    const QXYSeries* series = it.key();
    if (!series->isVisible()) continue;
    auto* drawn = const_cast<QXYSeries*>(series);
    const QList<QPointF> points = series->points();
    // The points are in time order: only those within reach of the mouse across are looked at.
    const qreal from = chart()->mapToValue(at - QPointF(kReach, 0), drawn).x();
    auto point = std::lower_bound(points.begin(), points.end(), from,
                                  [](const QPointF& p, qreal x) { return p.x() < x; });
    for (; point != points.end(); ++point) {
      const QPointF shown = chart()->mapToPosition(*point, drawn);
      if (shown.x() > at.x() + kReach) break;
      const qreal distance = QLineF(shown, at).length();
      if (distance <= bestDistance) {
        bestDistance = distance;
        best = pointTip(series, *point);
      }
    }
  }
  return best;
}

bool TrendChartWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != chartView->viewport()) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::ToolTip) {
    // The chart asks for a tip where the mouse rests: the marker's, or none.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = tipAt(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, chartView->viewport());
    }
    return true;
  }
  // A tip goes as soon as the mouse leaves its marker.
  if (event->type() == QEvent::MouseMove && QToolTip::isVisible() &&
      tipAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isEmpty())
    QToolTip::hideText();
  return QDialog::eventFilter(watched, event);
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
  samples_.clear();
  // The joined runs refer to their series: they go first.
  qDeleteAll(runLines_);
  runLines_.clear();
  chart()->removeAllSeries();
  for (QAbstractAxis* axis : chart()->axes()) {
    chart()->removeAxis(axis);
    delete axis;
  }
  QDateTime first;
  QDateTime last;
  std::size_t samples = 0;
  auto widen = [&first, &last](const TrendSample& sample) {
    if (!first.isValid() || sample.at < first) first = sample.at;
    if (!last.isValid() || sample.at > last) last = sample.at;
  };
  for (const TrendLine* line : lines) {
    samples += line->pointCount() + line->gaps.size();
    for (const auto& run : line->runs) std::for_each(run.begin(), run.end(), widen);
    std::for_each(line->gaps.begin(), line->gaps.end(), widen);
  }
  // Smooth edges while the points are few; years of daily points are drawn plainly, and quickly.
  chartView->setRenderHint(QPainter::Antialiasing, samples <= 1000);
  auto* axis = new QDateTimeAxis;
  axis->setFormat(QStringLiteral("yyyy-M-d"));
  if (first.isValid()) {
    // Whole days from the first day's start to the last day's start, or to the end of the last
    // day when its samples carry a time of day; with few days every tick falls on a midnight.
    // No empty day is added: one day alone gets the day after it as the axis' end.
    const QDateTime start = first.date().startOfDay();
    QDateTime end = last.date().startOfDay();
    if (last > end || end == start) end = end.addDays(1);
    axis->setRange(start, end);
    const qint64 days = start.daysTo(end);
    axis->setTickCount(days <= 8 ? static_cast<int>(days) + 1 : 7);
  }
  chart()->addAxis(axis, Qt::AlignBottom);
  return axis;
}

void TrendChartWindow::watchPoints(QXYSeries* series, std::vector<TrendSample> samples) {
  samples_.insert(series, std::move(samples));
}

DrawnLine TrendChartWindow::drawLine(const TrendLine& line, const QString& name,
                                     const QString& gapName, const QColor& colour,
                                     QAbstractAxis* xAxis, QAbstractAxis* yAxis, double gapLevel) {
  DrawnLine drawn;
  auto attach = [&](QXYSeries* series) {
    chart()->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  };
  // The points are a line series whose own line is not drawn (a line series paints its markers
  // in one item, where a scatter series makes an item per point); the runs are joined by
  // RunLines, which leaves the gaps open.
  auto* points = new QLineSeries;
  points->setName(name);
  points->setColor(colour);
  QPen noLine(colour);
  noLine.setStyle(Qt::NoPen);
  points->setPen(noLine);
  const int pointSize = line.pointCount() > 400 ? 4 : 7;
  points->setMarkerSize(pointSize);
  points->setLightMarker(MarkerPicture(colour, pointSize, false));
  std::vector<QList<QPointF>> runs;
  std::vector<TrendSample> samples;
  QList<QPointF> all;
  for (const auto& run : line.runs) {
    QList<QPointF>& joined = runs.emplace_back();
    joined.reserve(static_cast<qsizetype>(run.size()));
    for (const TrendSample& sample : run) {
      joined.append({xOf(sample.at), static_cast<qreal>(*sample.value)});
      samples.push_back(sample);
    }
    all += joined;
  }
  points->replace(all);
  attach(points);
  watchPoints(points, std::move(samples));
  drawn.points = points;
  drawn.lines = new RunLines(chart(), points, std::move(runs), colour);
  runLines_.push_back(drawn.lines);

  auto* gaps = new QScatterSeries;
  gaps->setName(gapName);
  gaps->setColor(colour.lighter(150));
  gaps->setBorderColor(colour.lighter(150));
  gaps->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
  gaps->setMarkerSize(10);
  gaps->setLightMarker(MarkerPicture(colour.lighter(150), 10, true));
  for (const TrendSample& sample : line.gaps) gaps->append(xOf(sample.at), gapLevel);
  attach(gaps);
  watchPoints(gaps, line.gaps);
  drawn.gaps = gaps;
  return drawn;
}

QColor TrendChartWindow::LineColour(std::size_t index) {
  static const QColor colours[] = {QColor(0x2f, 0x5f, 0xd0), QColor(0x2e, 0xa0, 0x4a),
                                   QColor(0x8e, 0x44, 0xad), QColor(0x1a, 0xa3, 0xb8),
                                   QColor(0xe6, 0x7e, 0x22), QColor(0xc0, 0x39, 0x8b),
                                   QColor(0xc0, 0x39, 0x2b), QColor(0x7f, 0x8c, 0x1d),
                                   QColor(0x5d, 0x40, 0x37), QColor(0x60, 0x7d, 0x8b)};
  return colours[index % std::size(colours)];
}

void TrendChartWindow::setLineVisible(const DrawnLine& line, bool visible, bool gapsInLegend) {
  line.points->setVisible(visible);
  line.lines->setVisible(visible);
  line.gaps->setVisible(visible);
  // The legend follows each series' visibility by itself; a hidden entry is hidden again.
  if (!gapsInLegend) {
    for (QLegendMarker* marker : chart()->legend()->markers(line.gaps)) marker->setVisible(false);
  }
}

RunLines::RunLines(QChart* chart, QXYSeries* points, std::vector<QList<QPointF>> runs,
                   const QColor& colour)
    : QGraphicsItem(chart), chart_(chart), points_(points), runs_(std::move(runs)), pen_(colour) {
  pen_.setWidthF(1.5);
}

QRectF RunLines::boundingRect() const { return chart_->plotArea(); }

void RunLines::plotAreaChanged() {
  prepareGeometryChange();
  update();
}

void RunLines::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setClipRect(chart_->plotArea());
  painter->setPen(pen_);
  QPolygonF polyline;
  for (const QList<QPointF>& run : runs_) {
    if (run.size() < 2) continue;
    polyline.clear();
    polyline.reserve(run.size());
    for (const QPointF& point : run) polyline << chart_->mapToPosition(point, points_);
    painter->drawPolyline(polyline);
  }
  painter->restore();
}

}  // namespace tandor

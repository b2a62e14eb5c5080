// The flight page's charts: one chart per panel and lane (load factor,
// airspeed, each monitored engine, each part) on one shared time axis, drawn
// with the charting library inlined before this script. Dragging zooms every
// chart together, a double click zooms out, hovering shows every chart's
// values at that time. Behind the lines: the limits (dashed), the stretches
// the panel shades (cut, seized, jammed, broken, suspended) and a line at
// each failure, whose labels stand above the charts and zoom to it when
// clicked. Embedded into simhost.exe at build time, written into every page.
//
// The page checks itself: #page-check records the script errors caught
// (window.onerror, installed first in the page) and what was drawn, so that
// a headless browser can tell a page that works from one that does not.
(function () {
  'use strict';
  var flight = window.ksvFlight;
  var errors = window.ksvPageErrors;
  var endSeconds = Math.max(flight.endMs, 1) / 1000;
  var withHours = flight.endMs > 3600000;
  var graphs = [];
  var maxMarkRows = 6;  // rows of failure labels above the charts

  function pad(n, width) {
    var text = String(n);
    while (text.length < width) text = '0' + text;
    return text;
  }

  // m:ss or h:mm:ss as the flight's length asks, with .mmm when asked.
  function clock(seconds, withMs) {
    var ms = Math.max(0, Math.round(seconds * 1000));
    var s = Math.floor(ms / 1000) % 60;
    var text = withHours
      ? Math.floor(ms / 3600000) + ':' + pad(Math.floor(ms / 60000) % 60, 2) + ':' + pad(s, 2)
      : Math.floor(ms / 60000) + ':' + pad(s, 2);
    return withMs ? text + '.' + pad(ms % 1000, 3) : text;
  }

  // Time ticks at whole seconds, minutes or hours, about ten across.
  var steps = [0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200,
               10800, 21600, 43200, 86400];
  function timeTicks(min, max) {
    var step = steps[steps.length - 1];
    for (var i = 0; i < steps.length; ++i) {
      if ((max - min) / steps[i] <= 10) { step = steps[i]; break; }
    }
    var ticks = [];
    for (var t = Math.ceil(min / step) * step; t <= max + 1e-9; t += step)
      ticks.push({v: t, label: clock(t, step < 1)});
    return ticks;
  }

  function number(value) {
    return isNaN(value) ? '' : String(+value.toPrecision(6));
  }

  // The rows of one panel: the shared times and the panel's columns.
  function rowsOf(panel) {
    var rows = new Array(flight.times.length);
    for (var r = 0; r < rows.length; ++r) {
      var row = [flight.times[r] / 1000];
      for (var s = 0; s < panel.series.length; ++s) row.push(flight.columns[panel.series[s].column][r]);
      rows[r] = row;
    }
    return rows;
  }

  function band(ctx, area, g, fromMs, toMs, colour, alpha) {
    var x1 = g.toDomXCoord(fromMs / 1000), x2 = g.toDomXCoord(toMs / 1000);
    ctx.globalAlpha = alpha;
    ctx.fillStyle = colour;
    ctx.fillRect(x1, area.y, Math.max(x2 - x1, 1.5), area.h);
  }

  function underlay(ctx, area, g, panel) {
    ctx.save();
    flight.suspended.forEach(function (span) {
      band(ctx, area, g, span[0], span[1], '#7f8c8d', 0.3);
    });
    ctx.font = '11px sans-serif';
    var labelled = [];  // a span's label only where it covers no label already there
    panel.spans.forEach(function (span) {
      band(ctx, area, g, span.from, span.to, span.colour, 0.2);
      var x = Math.max(g.toDomXCoord(span.from / 1000), area.x) + 3;
      var end = x + ctx.measureText(span.label).width + 4;
      if (labelled.some(function (other) { return x < other[1] && other[0] < end; })) return;
      ctx.globalAlpha = 1;
      ctx.fillStyle = span.colour;
      ctx.fillText(span.label, x, area.y + 12);
      labelled.push([x, end]);
    });
    ctx.globalAlpha = 1;
    ctx.setLineDash([6, 4]);
    ctx.lineWidth = 1.2;
    ctx.textAlign = 'right';
    // Labels above their lines (below where a line runs along the top),
    // pushed apart where two limits lie close together.
    var lastLabelY = -Infinity;
    panel.limits.map(function (limit) {
      return {limit: limit, y: g.toDomYCoord(limit.value)};
    }).sort(function (a, b) { return a.y - b.y; }).forEach(function (line) {
      ctx.strokeStyle = line.limit.colour;
      ctx.beginPath();
      ctx.moveTo(area.x, line.y);
      ctx.lineTo(area.x + area.w, line.y);
      ctx.stroke();
      var labelY = Math.max(line.y - 14 < area.y ? line.y + 12 : line.y - 3, lastLabelY + 12);
      var width = ctx.measureText(line.limit.label).width;
      ctx.fillStyle = 'rgba(255, 255, 255, 0.8)';
      ctx.fillRect(area.x + area.w - 6 - width, labelY - 10, width + 4, 13);
      ctx.fillStyle = line.limit.colour;
      ctx.fillText(line.limit.label, area.x + area.w - 4, labelY);
      lastLabelY = labelY;
    });
    ctx.setLineDash([]);
    flight.marks.forEach(function (mark) {
      var x = g.toDomXCoord(mark.ms / 1000);
      ctx.globalAlpha = 0.6;
      ctx.strokeStyle = mark.colour;
      ctx.beginPath();
      ctx.moveTo(x, area.y);
      ctx.lineTo(x, area.y + area.h);
      ctx.stroke();
    });
    ctx.restore();
  }

  function chart(panel) {
    var options = {};
    panel.series.forEach(function (s) {
      options[s.label] = s.dashes
        ? {strokePattern: s.dashes.split(' ').map(Number), strokeWidth: 2}
        : {strokeWidth: 1.5};
    });
    return new Dygraph(document.getElementById('chart-' + panel.id), rowsOf(panel), {
      labels: ['time'].concat(panel.series.map(function (s) { return s.label; })),
      colors: panel.series.map(function (s) { return s.colour; }),
      series: options,
      height: panel.lane ? 110 : 200,
      dateWindow: [0, endSeconds],
      valueRange: panel.range,
      labelsDiv: document.getElementById('legend-' + panel.id),
      legend: 'always',
      axisLabelFontSize: 11,
      xRangePad: 0,
      axes: {
        x: {
          ticker: function (min, max) { return timeTicks(min, max); },
          valueFormatter: function (x) { return clock(x, true); }
        },
        y: {axisLabelWidth: 56, valueFormatter: number, axisLabelFormatter: number}
      },
      underlayCallback: function (ctx, area, g) { underlay(ctx, area, g, panel); },
      drawCallback: function (g) { if (g === graphs[0]) placeMarks(); }
    });
  }

  // The failure labels above the charts, at their times in the first
  // chart's coordinates (every chart has the same plot area), in rows so
  // that none overlaps the one before.
  function placeMarks() {
    var strip = document.getElementById('marks');
    var g = graphs[0];
    if (!strip || !g) return;
    var range = g.xAxisRange();
    var rowEnds = [];
    var labels = strip.querySelectorAll('.mark');
    for (var i = 0; i < labels.length; ++i) {
      var label = labels[i];
      var t = flight.marks[i].ms / 1000;
      var inView = t >= range[0] && t <= range[1];
      label.style.display = inView ? '' : 'none';
      if (!inView) continue;
      var x = Math.min(g.toDomXCoord(t), strip.clientWidth - label.offsetWidth);
      var row = 0;
      while (row < rowEnds.length && rowEnds[row] > x) ++row;
      if (row >= maxMarkRows) {  // no room at this zoom: its line stays in the charts
        label.style.display = 'none';
        continue;
      }
      rowEnds[row] = x + label.offsetWidth + 8;
      label.style.left = x + 'px';
      label.style.top = row * 18 + 'px';
    }
    strip.style.height = Math.max(rowEnds.length, 1) * 18 + 4 + 'px';
  }

  function zoomTo(ms) {
    var half = Math.max(endSeconds / 40, 5);
    var t = ms / 1000;
    graphs[0].updateOptions({dateWindow: [Math.max(0, t - half), Math.min(endSeconds, t + half)]});
  }

  function buildMarks() {
    var strip = document.getElementById('marks');
    flight.marks.forEach(function (mark) {
      var label = document.createElement('button');
      label.className = 'mark';
      label.type = 'button';
      label.style.color = mark.colour;
      label.style.borderLeftColor = mark.colour;
      label.title = mark.time + ' ' + mark.label + ': click to zoom to it';
      label.textContent = mark.label;
      label.addEventListener('click', function () { zoomTo(mark.ms); });
      strip.appendChild(label);
    });
  }

  // What the page shows, for the page's own check.
  function record() {
    var check = document.getElementById('page-check');
    var drawnPanels = 0, drawnLanes = 0;
    flight.panels.forEach(function (panel) {
      var holder = document.getElementById('chart-' + panel.id);
      if (!holder || !holder.querySelector('canvas')) return;
      if (panel.lane) ++drawnLanes; else ++drawnPanels;
    });
    check.setAttribute('data-panels', String(drawnPanels));
    check.setAttribute('data-lanes', String(drawnLanes));
    check.setAttribute('data-marks', String(document.querySelectorAll('#marks .mark').length));
    check.setAttribute('data-errors', String(errors.length));
    check.setAttribute('data-drawn', 'yes');
    check.textContent = errors.join('\n');
  }

  try {
    buildMarks();
    flight.panels.forEach(function (panel) { graphs.push(chart(panel)); });
    if (graphs.length > 1) Dygraph.synchronize(graphs, {zoom: true, selection: true, range: false});
    document.getElementById('reset-zoom').addEventListener('click', function () {
      graphs[0].updateOptions({dateWindow: [0, endSeconds]});
    });
    placeMarks();
  } catch (error) {
    errors.push(String(error && error.stack || error));
  }
  record();
})();

// Texts the charts share.
export const NO_LINES_TEXT = "No lines are turned on. Click a name above to show its line on the chart.";

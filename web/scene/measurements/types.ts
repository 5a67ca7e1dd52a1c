// Types the label placement's steps share, kept apart so the steps import one another one way only.

export interface Rect {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

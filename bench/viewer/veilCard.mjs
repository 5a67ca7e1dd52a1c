// The opening veil's progress card as the benches draw it on pages of their own: its 14 px
// spinner and sweeping bar, with the animations given apart so a bench can hold, step or run them.
export const veilKeyframes = '@keyframes veil-turn{to{transform:rotate(360deg)}}@keyframes veil-sweep{from{transform:translateX(0)}to{transform:translateX(233.33%)}}';
export const veilMotion = {
  still: '',
  smooth: '.veil-spin{animation:veil-turn .9s linear infinite}.veil-bar>span{animation:veil-sweep 1.2s ease-in-out infinite alternate}',
  stepped: '.veil-spin{animation:veil-turn .9s steps(12,end) infinite}.veil-bar>span{animation:veil-sweep 1.2s steps(10,end) infinite alternate}',
};
export const veilCardStyle = `.veil-card{position:fixed;left:440px;top:330px;width:400px;height:180px;background:#eee;border-radius:12px}
.veil-spin{position:absolute;left:20px;top:140px;width:14px;height:14px;box-sizing:border-box;border:2px solid #ccc;border-top-color:#555;border-radius:50%}
.veil-bar{position:absolute;left:48px;top:160px;width:330px;height:3px;background:#ddd;overflow:hidden}
.veil-bar>span{display:block;height:100%;width:30%;background:#a50;will-change:transform}
${veilKeyframes}`;
export const veilCardHtml = '<div class="veil-card"><div class="veil-spin"></div><div class="veil-bar"><span></span></div></div>';

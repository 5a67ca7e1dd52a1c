document.getElementById("player").muted = true;
